#include "cli/batch_options.h"
#include "cli/terminal_progress.h"
#include "conversion/conversion.h"
#include "conversion/picture_input.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

#include <cstdio>
#include <memory>

using namespace vemora;

namespace {

int convert_all(const BatchOptions &options)
{
    QDir().mkpath(QString::fromStdString(options.request.output_dir.empty() ? "." : options.request.output_dir));
    const bool showProgress = !options.quiet && ::isatty(STDERR_FILENO);

    int failures = 0;
    for (const std::string &image : options.images) {
        ConversionRequest request = options.request;
        request.image_path = image;

        std::unique_ptr<HostWindow> host;
        TerminalProgress *progress = nullptr;
        if (showProgress) {
            auto terminal = std::make_unique<TerminalProgress>(stderr, image);
            progress = terminal.get();
            host = std::move(terminal);
        } else {
            host = std::make_unique<SilentHost>();
        }

        const ConversionOutcome outcome = convert_picture(request, *host);
        if (progress)
            progress->finish();
        if (!outcome.ok()) {
            ++failures;
            std::fprintf(stderr, "vemora-convert: %s: %s\n", image.c_str(), outcome.error.c_str());
        } else if (!options.quiet) {
            std::printf("%s -> %s, %s, %s\n", image.c_str(), outcome.net_path.c_str(), outcome.color_path.c_str(),
                        outcome.svg_path.c_str());
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    install_pixel_ceiling();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("vemora-convert");
    QCoreApplication::setApplicationVersion(VEMORA_VERSION);

    const BatchParse parsed = parse_batch_options(QCoreApplication::arguments());
    switch (parsed.action) {
    case BatchParse::Action::ShowHelp:
        std::printf("%s", parsed.text.c_str());
        return 0;
    case BatchParse::Action::ShowVersion:
        std::printf("vemora-convert %s\n", VEMORA_VERSION);
        return 0;
    case BatchParse::Action::UsageError:
        std::fprintf(stderr, "vemora-convert: %s\nTry 'vemora-convert --help'.\n", parsed.text.c_str());
        return 2;
    case BatchParse::Action::Convert:
        break;
    }
    return convert_all(parsed.options);
}
