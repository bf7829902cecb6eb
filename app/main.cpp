#include "app/window_entry.h"

int main(int argc, char *argv[])
{
    return run_vemora(argc, argv);
}
