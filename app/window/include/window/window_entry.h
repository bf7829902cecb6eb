// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class MyMainWindow;
class QStackedWidget;

// Makes the container the program shows: the main window as its only page,
// opening at 1100 x 1080 where the screen holds it (fitted to smaller
// screens), titled "Vemora", with the logo as its icon. Closing it cancels
// a run under way.
void set_up_container(QStackedWidget &container, MyMainWindow *mainWindow);

// The program: shows the window, runs the event loop, then says goodbye on
// standard output and ends with status 0.
int run_vemora(int &argc, char **argv);
