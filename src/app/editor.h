#pragma once

// The application controller. Owns the main window, the open project and its loaded maps.
class Editor {
public:
    // The program's main routine: parses the command line, then prints the version or runs
    // the editor until the main window closes. Returns the process exit status.
    static int main(int argc, char* argv[]);
};
