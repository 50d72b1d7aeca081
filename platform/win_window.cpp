/*
 * Plays the Win32 desktop on top of one host window. The shared WindowState, guarded by stateLock,
 * holds classes, windows and the message queue. A class must be registered first, because
 * CreateWindowExA copies its procedure into the new window. Host events and posted messages enter
 * the queue, TakeMessage hands them to the peek and get calls, and DispatchMessageA passes them to
 * the window's procedure, which is called after the lock is given up. Named mutexes become lock
 * files, and libraries go through dlopen.
 */
#include "platform/win_window.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/elf_image.h"
#include "platform/host/host.h"
#include "platform/win_file.h"
#include "platform/win_handles.h"

struct HWND__ {
  std::string className;
  std::string title;
  WNDPROC proc = nullptr;
  bool alive = true;
};

namespace {

// Owns a copy of the name, so the caller's WNDCLASSA and its strings may go away after
// registering.
struct ClassRecord {
  std::string name;
  WNDPROC proc;
  HINSTANCE instance;
};

struct WindowState {
  std::vector<ClassRecord> classes;
  std::vector<HWND> windows;  // kept until reset, so a stale HWND never dangles
  HWND mainWindow = nullptr;
  std::deque<MSG> queue;
  // Quit is a flag and not a queue entry, so messages already waiting are delivered before
  // WM_QUIT.
  bool quitPending = false;
  int quitCode = 0;
  // The host was told this frame has begun; the next "nothing waiting" runs the frame.
  bool idleTold = false;
  int cursorCount = 0;
  BOOL screenSaverActive = TRUE;
  BOOL screenSaverRunning = FALSE;
};

// Recursive because the host is called while it is held, for example in OnIdle, and may come back
// into these functions on the same thread.
std::recursive_mutex stateLock;

WindowState& State() {
  static WindowState state;
  return state;
}

// Compares addresses before reading alive, so a made-up HWND is never followed. Call it with
// stateLock held.
bool IsLiveWindow(HWND window) {
  if (window == nullptr) return false;
  for (HWND w : State().windows) {
    if (w == window) return w->alive;
  }
  return false;
}

// The result points into the classes vector, so it is good only until a class is added or removed;
// keep stateLock while using it. Names match without regard to case.
const ClassRecord* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  for (const ClassRecord& c : State().classes) {
    if (strcasecmp(c.name.c_str(), name) == 0) return &c;
  }
  return nullptr;
}

// Moves what the host reported into the message queue.
void PumpHostEvents() {
  host::Event e;
  while (host::Current().PollEvent(e)) {
    MSG msg = {};
    msg.hwnd = State().mainWindow;
    switch (e.type) {
      case host::EventType::CloseRequested:
        msg.message = WM_CLOSE;
        break;
      case host::EventType::KeyDown:
        msg.message = WM_KEYDOWN;
        // Packs the key as Win32 does: repeat count 1 in the low word, the scan code from bit 16
        // and the extended flag in bit 24. The host marks extended keys with 0x80, which the shift
        // by 17 moves from bit 7 to bit 24. Code 0xCB gives 0x4B0000 + 0x1000000 + 1 = 0x14B0001.
        msg.lParam = static_cast<LPARAM>((e.code & 0x7F) << 16) | ((e.code & 0x80) << 17) | 1;
        break;
      case host::EventType::KeyUp:
        msg.message = WM_KEYUP;
        msg.lParam = static_cast<LPARAM>((e.code & 0x7F) << 16) | ((e.code & 0x80) << 17) | 1;
        break;
      case host::EventType::MouseButtonDown:
        msg.message = WM_LBUTTONDOWN;
        break;
      case host::EventType::MouseButtonUp:
        msg.message = WM_LBUTTONUP;
        break;
    }
    // Events that come before the first window exists are taken from the host and dropped.
    if (msg.hwnd != nullptr) State().queue.push_back(msg);
  }
}

// Takes the next message; `idle` lets an empty queue mark the start of the next frame.
bool TakeMessage(LPMSG out, bool remove, bool idle) {
  // The lock is held for the whole take, so two threads cannot receive the same removed message.
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  WindowState& s = State();
  if (s.queue.empty()) PumpHostEvents();
  // Once per frame: keys the host gives at the start of a frame come as messages first, and
  // the frame they belong to runs when those are handled.
  if (s.queue.empty() && !s.quitPending && idle && !s.idleTold) {
    host::Current().OnIdle();
    s.idleTold = true;
    PumpHostEvents();
  }
  if (s.queue.empty()) {
    if (!s.quitPending) {
      // Returning false closes the round, and the next call may announce a frame again. If OnIdle
      // yields two keys, the first two calls return them; the third finds idleTold set, skips
      // OnIdle and returns false, and the caller runs its frame.
      s.idleTold = false;
      return false;
    }
    // WM_QUIT is built here when the queue is empty, with no window and the exit code in wParam. A
    // peek that does not remove leaves quitPending set, so the next call reports it again.
    MSG quit = {};
    quit.message = WM_QUIT;
    quit.wParam = static_cast<WPARAM>(s.quitCode);
    if (remove) s.quitPending = false;
    if (out != nullptr) *out = quit;
    return true;
  }
  if (out != nullptr) *out = s.queue.front();
  if (remove) s.queue.pop_front();
  return true;
}

// Closing the descriptor gives up the lock on the file. An unnamed mutex has no file and keeps fd
// at -1.
struct MutexObject : win::HandleObject {
  MutexObject() : HandleObject(win::HandleKind::Mutex) {}
  ~MutexObject() override {
    if (fd >= 0) close(fd);
  }
  int fd = -1;
};

// The address of a static byte is a non-null value unique in the process; it is only compared,
// never read through.
HINSTANCE ProgramInstance() {
  static char marker;
  return reinterpret_cast<HINSTANCE>(&marker);
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* wc) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
      FindClass(wc->lpszClassName) != nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  State().classes.push_back({wc->lpszClassName, wc->lpfnWndProc, wc->hInstance});
  // Counted after the insert, so a success is never 0. Windows are created by class name, not by
  // this number.
  return static_cast<ATOM>(State().classes.size());
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  auto& classes = State().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    if (strcasecmp(it->name.c_str(), className) == 0) {
      // Windows of this class go on working, since each holds its own copy of the name and
      // procedure.
      classes.erase(it);
      return TRUE;
    }
  }
  return FALSE;
}

HWND CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD, int, int, int, int, HWND, HMENU,
                     HINSTANCE, LPVOID) {
  HWND window = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    const ClassRecord* cls = FindClass(className);
    if (cls == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    // The host window is opened only when there is no live main window; further windows share it
    // and do not become the main one. Opening comes before the allocation, so a failure leaves
    // nothing to undo.
    if (State().mainWindow == nullptr || !State().mainWindow->alive) {
      if (!host::Current().OpenWindow(title != nullptr ? title : "")) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
      }
    }
    window = new HWND__();
    window->className = cls->name;
    window->title = title != nullptr ? title : "";
    window->proc = cls->proc;
    State().windows.push_back(window);
    if (State().mainWindow == nullptr || !State().mainWindow->alive) State().mainWindow = window;
  }
  // Sent once the window is in the list, so the procedure can already use its handle with the
  // other calls.
  window->proc(window, WM_CREATE, 0, 0);
  return window;
}

BOOL DestroyWindow(HWND window) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    if (!IsLiveWindow(window)) return FALSE;
    proc = window->proc;
  }
  // The window is still alive during WM_DESTROY, so the procedure can use it a last time. Only
  // afterwards is it marked dead, and messages still queued for it are then dropped by
  // DispatchMessageA.
  proc(window, WM_DESTROY, 0, 0);
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  window->alive = false;
  return TRUE;
}

BOOL ShowWindow(HWND window, int showCommand) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (!IsLiveWindow(window)) return FALSE;
  host::Current().ShowWindow(showCommand != SW_HIDE);
  return TRUE;
}

BOOL UpdateWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  return IsLiveWindow(window) ? TRUE : FALSE;
}

BOOL IsWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  return IsLiveWindow(window) ? TRUE : FALSE;
}

// The main window counts as active whenever it is alive; the desktop's focus is not asked.
HWND GetActiveWindow() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  HWND w = State().mainWindow;
  return IsLiveWindow(w) ? w : nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR title) {
  // Only this process's windows can be found; another copy's window is out of reach here.
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  // A null className or title matches anything. Class names ignore case, titles must be equal, and
  // the oldest match wins.
  for (HWND w : State().windows) {
    if (!w->alive) continue;
    if (className != nullptr && strcasecmp(w->className.c_str(), className) != 0) continue;
    if (title != nullptr && w->title != title) continue;
    return w;
  }
  return nullptr;
}

BOOL SetForegroundWindow(HWND window) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (!IsLiveWindow(window)) return FALSE;
  host::Current().RaiseWindow();
  return TRUE;
}

HICON LoadIconA(HINSTANCE, LPCSTR) {
  // One non-null token for whatever icon is asked for; nothing is loaded.
  static char icon;
  return reinterpret_cast<HICON>(&icon);
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR) {
  static char cursor;
  return reinterpret_cast<HCURSOR>(&cursor);
}

// The window and message range are ignored, so the caller gets the front of the queue whatever
// filter it passes.
BOOL PeekMessageA(LPMSG msg, HWND, UINT, UINT, UINT removeFlags) {
  return TakeMessage(msg, (removeFlags & PM_REMOVE) != 0, true) ? TRUE : FALSE;
}

BOOL GetMessageA(LPMSG msg, HWND, UINT, UINT) {
  // A local copy is needed because msg may be null while the result still depends on the message.
  // The wait polls every millisecond, with the lock free between tries so that other threads can
  // post.
  MSG m;
  while (!TakeMessage(&m, true, true)) host::Current().SleepMs(1);
  if (msg != nullptr) *msg = m;
  return m.message == WM_QUIT ? FALSE : TRUE;
}

// No WM_CHAR is made from key messages; text has to come from WM_KEYDOWN.
BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (msg == nullptr || msg->message == WM_QUIT) return 0;
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    // This also drops messages posted with a null window; only the loop that took them from the
    // queue sees those.
    if (!IsLiveWindow(msg->hwnd)) return 0;
    proc = msg->hwnd->proc;
  }
  return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  if (window != nullptr && !IsLiveWindow(window)) return FALSE;
  MSG msg = {};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  State().queue.push_back(msg);
  return TRUE;
}

// Skips the queue and runs the procedure at once on the calling thread. The 0 for a dead window
// cannot be told from a procedure that returned 0.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  WNDPROC proc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> guard(stateLock);
    if (!IsLiveWindow(window)) return 0;
    proc = window->proc;
  }
  return proc(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
  // A close request that the procedure passes on ends the window and so brings WM_DESTROY. Nothing
  // here posts the quit; the program must call PostQuitMessage to leave its loop.
  if (message == WM_CLOSE) DestroyWindow(window);
  return 0;
}

void PostQuitMessage(int exitCode) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  State().quitPending = true;
  // A second call before WM_QUIT is taken replaces the exit code.
  State().quitCode = exitCode;
}

int MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT type) {
  const char* t = text != nullptr ? text : "";
  const char* c = caption != nullptr ? caption : "Error";
  std::fprintf(stderr, "[MessageBox] %s: %s\n", c, t);
  std::fflush(stderr);
  host::Current().ShowMessageBox(c, t, type);
  // The answer follows from the button set alone, not from what the host showed: No or Cancel
  // where there is a choice, otherwise OK.
  switch (type & 0xF) {
    case MB_YESNO:
      return IDNO;
    case MB_OKCANCEL:
      return IDCANCEL;
    default:
      return IDOK;
  }
}

int ShowCursor(BOOL show) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  int& count = State().cursorCount;
  // Calls must balance: from 0 two hides reach -2, and the cursor comes back only after two shows.
  count += show ? 1 : -1;
  host::Current().ShowCursor(count >= 0);
  return count;
}

BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT) {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  WindowState& s = State();
  switch (action) {
    case SPI_GETSCREENSAVEACTIVE:
      if (pvParam == nullptr) return FALSE;
      *static_cast<BOOL*>(pvParam) = s.screenSaverActive;
      return TRUE;
    case SPI_SETSCREENSAVEACTIVE:
      s.screenSaverActive = uiParam != 0 ? TRUE : FALSE;
      host::Current().SetScreenSaverEnabled(s.screenSaverActive != 0);
      return TRUE;
    case SPI_SETSCREENSAVERRUNNING:
      // The old value is handed out before it is overwritten, so the caller can restore it. Unlike
      // the active flag, this one is only remembered and not passed to the host.
      if (pvParam != nullptr) *static_cast<BOOL*>(pvParam) = s.screenSaverRunning;
      s.screenSaverRunning = uiParam != 0 ? TRUE : FALSE;
      return TRUE;
    case SPI_GETSCREENSAVERRUNNING:
      if (pvParam == nullptr) return FALSE;
      *static_cast<BOOL*>(pvParam) = s.screenSaverRunning;
      return TRUE;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
  }
}

HANDLE CreateMutexA(void*, BOOL, LPCSTR name) {
  auto* mutex = new MutexObject();
  // Clears an older code first, since callers read ERROR_ALREADY_EXISTS from here even when they
  // get a valid handle.
  SetLastError(ERROR_SUCCESS);
  if (name == nullptr) return win::RegisterHandle(mutex);
  // A named mutex is a lock file; the lock lasts while the handle (and the process) lives.
  const char* dir = std::getenv("PENDARO_LOCK_DIR");
  // An empty variable counts as unset at each step.
  if (dir == nullptr || *dir == '\0') dir = std::getenv("XDG_RUNTIME_DIR");
  if (dir == nullptr || *dir == '\0') dir = "/tmp";
  std::string file = std::string(dir) + "/pendaro-";
  for (const char* p = name; *p != '\0'; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // A slash in the name would otherwise lead into another directory. Global\App becomes
    // Global_App. The unsigned char keeps isalnum within its allowed range for bytes above 127.
    file += (std::isalnum(c) || c == '-' || c == '_' || c == '.') ? static_cast<char>(c) : '_';
  }
  file += ".lock";
  mutex->fd = open(file.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
  const bool held = mutex->fd >= 0 && flock(mutex->fd, LOCK_EX | LOCK_NB) == 0;
  // EWOULDBLOCK means another open of the file holds the lock. The caller still gets a handle, as
  // on Windows, and learns from the error code that it is not the first. The lock belongs to the
  // open file, so a second call with the same name in this process also ends here.
  if (held || (mutex->fd >= 0 && errno == EWOULDBLOCK)) {
    HANDLE h = win::RegisterHandle(mutex);
    SetLastError(held ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
    return h;
  }
  // A lock that cannot be made or taken: the caller only sees an error code, so the file and
  // the cause are said here.
  const int cause = errno;
  // The cause was copied because printing and closing may change errno.
  std::fprintf(stderr, "pendaro: the lock file %s cannot be made: %s\n", file.c_str(),
               std::strerror(cause));
  std::fflush(stderr);
  delete mutex;
  SetLastError(cause == ENOENT || cause == ENOTDIR ? ERROR_PATH_NOT_FOUND : ERROR_ACCESS_DENIED);
  return nullptr;
}

BOOL ReleaseMutex(HANDLE mutex) {
  // Only checks the handle. The file lock is kept until the handle itself is released.
  return win::LookupHandle(mutex, win::HandleKind::Mutex) != nullptr ? TRUE : FALSE;
}

HINSTANCE ShellExecuteA(HWND, LPCSTR operation, LPCSTR file, LPCSTR, LPCSTR, int) {
  if (file == nullptr || (operation != nullptr && strcasecmp(operation, "open") != 0)) {
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_NOASSOC));
  }
  char hostPath[4096];
  if (!win::ToHostPath(file, hostPath, sizeof(hostPath))) {
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(ERROR_FILE_NOT_FOUND));
  }
  // As on Windows, a file that is not there opens nothing.
  if (access(hostPath, F_OK) != 0) {
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(ERROR_FILE_NOT_FOUND));
  }
  // The opener gets a path that cannot be read as one of its options.
  std::string path = hostPath[0] == '/' ? hostPath : std::string("./") + hostPath;
  if (!host::Current().OpenWithDesktop(path.c_str())) {
    return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(SE_ERR_NOASSOC));
  }
  // Callers of ShellExecute take a value above 32 as success, and the failures above return 2 or
  // 31.
  return reinterpret_cast<HINSTANCE>(static_cast<intptr_t>(42));
}

void OutputDebugStringA(LPCSTR text) {
  if (text != nullptr) std::fputs(text, stderr);
}

BOOL AllocConsole() {
  return TRUE;
}
BOOL FreeConsole() {
  return TRUE;
}
HRESULT CoInitialize(LPVOID) {
  return S_OK;
}
void CoUninitialize() {}

HMODULE LoadLibraryA(LPCSTR path) {
  char hostPath[4096];
  if (path == nullptr || !win::ToHostPath(path, hostPath, sizeof(hostPath))) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // With a slash in it, dlopen takes the path as given and never searches the library path.
  std::string file =
      std::strchr(hostPath, '/') != nullptr ? hostPath : std::string("./") + hostPath;
  // A file the loader would map past its end (cut short, or no shared object at all) fails
  // here as a library that does not load, instead of ending the process inside dlopen.
  if (!win::IsLoadableElfFile(file.c_str())) {
    // Tells a file that exists but cannot be loaded from one that is not there.
    SetLastError(access(file.c_str(), F_OK) == 0 ? ERROR_BAD_EXE_FORMAT : ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  // RTLD_NOW makes an unresolved symbol fail here instead of at its first call, and RTLD_LOCAL
  // keeps this library's symbols from resolving those of later ones.
  void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return static_cast<HMODULE>(module);
}

void* GetProcAddress(HMODULE module, LPCSTR name) {
  if (module == nullptr || name == nullptr) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  // The module goes straight to dlsym, so it must come from LoadLibraryA and not from
  // GetModuleHandleA.
  void* symbol = dlsym(module, name);
  if (symbol == nullptr) SetLastError(ERROR_PROC_NOT_FOUND);
  return symbol;
}

BOOL FreeLibrary(HMODULE module) {
  if (module == nullptr) return FALSE;
  return dlclose(module) == 0 ? TRUE : FALSE;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  return name == nullptr ? ProgramInstance() : nullptr;
}

namespace win {

void ResetWindowState() {
  std::lock_guard<std::recursive_mutex> guard(stateLock);
  WindowState& s = State();
  // The one place where windows are freed. No WM_DESTROY is sent, and HWNDs kept by callers must
  // not be used afterwards.
  for (HWND w : s.windows) delete w;
  // The lock lives outside WindowState, so the whole state can be replaced while it is held.
  s = WindowState();
}

}  // namespace win
