#pragma once

#include <cstdint>
#include <string>

// The plain C++ functions through which the host calls the library. The JNI exports are thin
// wrappers over them, so the desktop host and a device share one path.
//
// Notifications (any thread): they copy their arguments and post to the main thread.
void hostImageReady(int64_t requestHandle, const std::string& path);
void hostImageRequestFinished(int64_t requestHandle);
void hostPreferenceChanged(const std::string& key);
void hostNetworkChanged(bool connected);

// The rendering view's thread (the main thread):
// A remote-control key; false when the key is not one of ours (the host handles it).
bool hostKeyEvent(int androidKeyCode, bool pressed);
// The surface exists (again) with this size in pixels: the first call launches the application.
void hostSurfaceCreated(int width, int height);
void hostSurfaceChanged(int width, int height);
// Draws one frame (the host's render callback, 60 times a second).
void hostDrawFrame();
void hostPause();
void hostResume();
