#include "app/editor.h"

int main(int argc, char* argv[]) { return Editor::main(argc, argv); }
