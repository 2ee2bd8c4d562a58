// The management console, English build (ConsoleProgram.h).
#include "console/ConsoleProgram.h"

int main(int argc, char** argv) {
    return console::RunConsoleProgram(argc, argv);
}
