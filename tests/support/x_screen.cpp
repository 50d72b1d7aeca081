/*
 * Talks to an X server as an ordinary client and converts between screen contents, ScreenImage and
 * PNG files. WaitForWindow should succeed before Key is used, because it gives the window the
 * input focus and fake key events go to whatever has the focus. Grab reads the whole root window,
 * whichever window was found. Pixels are kept as 0x00RRGGBB in memory, and the PNG functions add
 * or strip the alpha byte.
 */
#include "tests/support/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <png.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace testsupport {
namespace {

// The header stores the connection as void*, which keeps Xlib's types and macros out of the files
// that include it.
Display* D(void* p) {
  return static_cast<Display*>(p);
}

// A viewable child of the root named `name`, or 0.
Window FindWindow(Display* d, const std::string& name) {
  Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(d, root, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    char* title = nullptr;
    XWindowAttributes a;
    if (XFetchName(d, children[i], &title) && title != nullptr) {
      // Only direct children of the root are looked at, and an unmapped window with the right name
      // does not count.
      if (name == title && XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) {
        found = children[i];
      }
      XFree(title);
    }
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The program's windows come and go while they are listed: an error about one that has just
// gone must not end the test process, as Xlib's default handler would (the request then just
// reports failure).
int IgnoreXError(Display*, XErrorEvent*) {
  return 0;
}

}  // namespace

XScreen::XScreen(const std::string& display) {
  display_ = XOpenDisplay(display.c_str());
  if (display_ == nullptr) return;
  // The handler is global to the process, not tied to this connection, and it stays installed
  // after the object is gone.
  XSetErrorHandler(IgnoreXError);
  int event = 0, error = 0, major = 0, minor = 0;
  xtest_ = XTestQueryExtension(D(display_), &event, &error, &major, &minor) != 0;
}

XScreen::~XScreen() {
  if (display_ != nullptr) XCloseDisplay(D(display_));
}

// Polls about every 50 ms. The deadline is tested before each look, so a timeout of 0 returns
// false without looking.
bool XScreen::WaitForWindow(const std::string& name, int timeoutMs) {
  if (display_ == nullptr) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < deadline) {
    window_ = FindWindow(D(display_), name);
    if (window_ != 0) {
      // No window manager runs: the focus goes to the game's window by hand.
      XSetInputFocus(D(display_), window_, RevertToParent, CurrentTime);
      // XSync waits until the server has handled the focus request, so keys sent after the return
      // find it done.
      XSync(D(display_), False);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

void XScreen::Key(const char* keysym, bool down) {
  if (!Ready()) return;
  const KeyCode code = XKeysymToKeycode(D(display_), XStringToKeysym(keysym));
  // An unknown key name, or one the keyboard map lacks, ends up as keycode 0 and sends nothing.
  if (code == 0) return;
  XTestFakeKeyEvent(D(display_), code, down ? True : False, CurrentTime);
  XSync(D(display_), False);
}

ScreenImage XScreen::Grab() {
  ScreenImage out;
  if (display_ == nullptr) return out;
  Display* d = D(display_);
  Window root = DefaultRootWindow(d);
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, root, &a)) return out;
  XImage* img = XGetImage(d, root, 0, 0, static_cast<unsigned>(a.width),
                          static_cast<unsigned>(a.height), AllPlanes, ZPixmap);
  if (img == nullptr) return out;
  out.width = a.width;
  out.height = a.height;
  out.pixels.resize(static_cast<size_t>(a.width) * static_cast<size_t>(a.height));
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // Drop whatever the server put in the top byte, so that colours compare as plain 0xRRGGBB.
      out.pixels[static_cast<size_t>(y) * a.width + x] =
          static_cast<uint32_t>(XGetPixel(img, x, y)) & 0xFFFFFFu;
    }
  }
  XDestroyImage(img);
  return out;
}

bool WritePng(const std::string& path, const ScreenImage& image) {
  if (image.pixels.empty()) return false;
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  p.width = static_cast<png_uint_32>(image.width);
  p.height = static_cast<png_uint_32>(image.height);
  // On a little-endian machine the word 0xFF102030 lies in memory as 30 20 10 FF, which is the
  // byte order B, G, R, A.
  p.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> bgra(image.pixels);
  // The alpha byte is 0 in a ScreenImage, which would make the PNG fully transparent.
  for (uint32_t& px : bgra) px |= 0xFF000000u;
  return png_image_write_to_file(&p, path.c_str(), 0, bgra.data(), 0, nullptr) != 0;
}

ScreenImage ReadPng(const std::string& path) {
  ScreenImage out;
  png_image p;
  std::memset(&p, 0, sizeof p);
  p.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&p, path.c_str())) return out;
  // Set after the header is read, because that call fills in the file's own format; the change
  // asks libpng to convert. `out` is filled after the last step that can fail, so a bad file gives
  // an empty image.
  p.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> bgra(static_cast<size_t>(p.width) * p.height);
  if (!png_image_finish_read(&p, nullptr, bgra.data(), 0, nullptr)) return out;
  out.width = static_cast<int>(p.width);
  out.height = static_cast<int>(p.height);
  out.pixels = std::move(bgra);
  for (uint32_t& px : out.pixels) px &= 0xFFFFFFu;
  return out;
}

}  // namespace testsupport
