#include "afx/qt/window/winapp.h"

// Control passes straight to the framework's entry, and its result becomes the exit status.
int main(int argc, char** argv) {
    return AfxWinMain(argc, argv);
}
