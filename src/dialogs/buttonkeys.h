#pragma once

// Enter (Return or the keypad's Enter) on a push button that has the focus presses it, in every
// window of the program, so that a clerk who moves with Enter never stops on a button that
// ignores it. A button or window that handles Enter itself keeps doing so (the keypad confirms
// with Enter wherever its focus is); the key presses the focused button only where it would
// otherwise be lost, or would press the window's default button instead. Installed once for
// the application; later calls do nothing.
void installButtonKeys();
