#pragma once

#include <cstdint>
#include <string>

namespace engine {
class GLRenderer;
}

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

// Drawing on demand (the rendering view's thread):
// The renderer that draws hostDrawFrame's frames, in the GL context current on this thread; it
// becomes the director's scene drawer and follows the surface's size. Null detaches it (and the
// drawer). The caller keeps it alive while it is attached.
void hostAttachRenderer(engine::GLRenderer* renderer);
// Off by default. When on, a frame that would draw exactly what the framebuffer shows leaves it
// alone. Only for a surface that keeps its picture when it is not swapped.
void hostSetSkipUnchangedFrames(bool skip);
// Whether the last hostDrawFrame drew into the framebuffer (then swap it). False when it left the
// framebuffer alone: an unchanged frame skipped, or no frame run (paused). True before the first
// frame and without a renderer, where nothing can tell.
bool hostLastFrameDrawn();
// The surface no longer shows the last frame (swapped without preserving it, lost, drawn over):
// the next frame draws.
void hostInvalidateLastFrame();
