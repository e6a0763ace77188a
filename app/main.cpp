#include "command_line.h"
#include "look.h"
#include "main_window.h"
#include "program_start.h"

#include <memory>
#include <variant>

int main(int argc, char *argv[])
{
    return swatchling::RunProgram(
        argc, argv,
        {
            .readCommandLine = [](int count, char *arguments[])
                -> std::variant<int, swatchling::ToolkitArguments> {
                const swatchling::CommandLine commandLine =
                    swatchling::ReadCommandLine(count, arguments);
                if (commandLine.reply)
                    return swatchling::Print(*commandLine.reply);
                return commandLine.toolkit;
            },
            .windowSize = QSize(swatchling::kClientWidth, swatchling::kClientHeight),
            .desktopFileName = QStringLiteral(SWATCHLING_APP_ID),
            .showWindow =
                [](swatchling::WindowSystem &windowSystem) {
                    auto window = std::make_unique<swatchling::frmMain>(windowSystem);
                    window->show();
                    return window;
                },
        });
}
