#pragma once

// The host's key entry: an Android key code with its pressed flag. Mapped keys are dispatched at
// once, on the calling thread (the one that runs the scene), and return true; unmapped keys return
// false so that the host handles them.
bool dispatchHostKey(int androidKeyCode, bool pressed);

// The engine key code for an Android key code, or -1 when the key is not mapped.
int mapHostKeyCode(int androidKeyCode);
