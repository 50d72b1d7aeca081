// Win32 window, message queue and desktop services over the host: one top-level window per
// process, a message queue fed by the host's events, message boxes, the cursor, the screen
// saver, the single-instance mutex (a lock file) and the shell's "open".
#pragma once

#include "platform/win_types.h"

// The result goes back to the caller of SendMessageA or DispatchMessageA. For WM_CREATE it is
// ignored, so a procedure cannot refuse its window.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);

// The game's entry, which the platform's start-up calls once its host is installed.
int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

struct POINT {
  LONG x;
  LONG y;
};

// The window layer leaves time and pt at zero in the messages it queues, and mouse button messages
// carry no position in lParam.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
typedef MSG* LPMSG;

// RegisterClassA needs lpszClassName and lpfnWndProc and also stores hInstance; the other fields
// are ignored.
struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
typedef unsigned short ATOM;

#define CS_VREDRAW 0x0001u
#define CS_HREDRAW 0x0002u
#define CS_DBLCLKS 0x0008u

// CreateWindowExA ignores the styles, position and size; the host opens its window from the title
// alone.
#define WS_OVERLAPPED 0x00000000u
#define WS_CAPTION 0x00C00000u
#define WS_SYSMENU 0x00080000u
#define WS_THICKFRAME 0x00040000u
#define WS_MINIMIZEBOX 0x00020000u
#define WS_MAXIMIZEBOX 0x00010000u
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_CLIPCHILDREN 0x02000000u
#define WS_POPUP 0x80000000u
#define WS_VISIBLE 0x10000000u
#define CW_USEDEFAULT (static_cast<int>(0x80000000u))

// ShowWindow tells only SW_HIDE apart; the other values all show the window.
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_SHOW 5
#define SW_SHOWDEFAULT 10

// The window layer itself produces WM_CREATE, WM_DESTROY, WM_CLOSE, WM_QUIT and the key and
// left-button messages. The others arrive only when something posts or sends them.
#define WM_NULL 0x0000u
#define WM_CREATE 0x0001u
#define WM_DESTROY 0x0002u
#define WM_SIZE 0x0005u
#define WM_ACTIVATE 0x0006u
#define WM_SETFOCUS 0x0007u
#define WM_KILLFOCUS 0x0008u
#define WM_PAINT 0x000Fu
#define WM_CLOSE 0x0010u
#define WM_QUIT 0x0012u
#define WM_ACTIVATEAPP 0x001Cu
#define WM_SETCURSOR 0x0020u
#define WM_KEYDOWN 0x0100u
#define WM_KEYUP 0x0101u
#define WM_CHAR 0x0102u
#define WM_SYSKEYDOWN 0x0104u
#define WM_SYSKEYUP 0x0105u
#define WM_SYSCOMMAND 0x0112u
#define WM_MOUSEMOVE 0x0200u
#define WM_LBUTTONDOWN 0x0201u
#define WM_LBUTTONUP 0x0202u
#define WM_USER 0x0400u

#define PM_NOREMOVE 0x0000u
#define PM_REMOVE 0x0001u

// A resource number carried in a pointer, not the address of a string, so it must not be read as
// text.
#define IDI_APPLICATION (reinterpret_cast<LPCSTR>(32512))
#define IDC_ARROW (reinterpret_cast<LPCSTR>(32512))
#define COLOR_WINDOW 5

// The low four bits choose the buttons and the higher ones the icon and placement: MB_YESNO with
// MB_ICONQUESTION is 0x24, and masking with 0xF leaves 4.
#define MB_OK 0x00000000u
#define MB_OKCANCEL 0x00000001u
#define MB_YESNO 0x00000004u
#define MB_ICONHAND 0x00000010u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONQUESTION 0x00000020u
#define MB_ICONEXCLAMATION 0x00000030u
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONASTERISK 0x00000040u
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_SYSTEMMODAL 0x00001000u
#define MB_TOPMOST 0x00040000u
#define IDOK 1
#define IDCANCEL 2
#define IDYES 6
#define IDNO 7

#define SPI_GETSCREENSAVEACTIVE 0x0010u
#define SPI_SETSCREENSAVEACTIVE 0x0011u
#define SPI_SETSCREENSAVERRUNNING 0x0061u
#define SPI_SCREENSAVERRUNNING SPI_SETSCREENSAVERRUNNING
#define SPI_GETSCREENSAVERRUNNING 0x0072u

ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(LPCSTR className, HINSTANCE instance);
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     LPVOID param);
BOOL DestroyWindow(HWND window);
BOOL ShowWindow(HWND window, int showCommand);
BOOL UpdateWindow(HWND window);
BOOL IsWindow(HWND window);
HWND GetActiveWindow();
HWND FindWindowA(LPCSTR className, LPCSTR title);
BOOL SetForegroundWindow(HWND window);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

// Call it until it returns FALSE, then run one frame. That FALSE is what lets a later call
// announce the next frame to the host. WM_QUIT returns TRUE here, so the loop must test for it.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Blocks until there is a message, and returns FALSE for WM_QUIT alone.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
int ShowCursor(BOOL show);
BOOL SystemParametersInfoA(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);

// Null means the lock file could not be opened or locked. For a second instance the handle is not
// null, so check GetLastError for ERROR_ALREADY_EXISTS right after the call.
HANDLE CreateMutexA(void* securityAttributes, BOOL initialOwner, LPCSTR name);
BOOL ReleaseMutex(HANDLE mutex);

#define SE_ERR_NOASSOC 31
// The operation may be null or "open"; parameters, directory and showCommand are ignored. The
// result is a status number and not a module to use.
HINSTANCE ShellExecuteA(HWND window, LPCSTR operation, LPCSTR file, LPCSTR parameters,
                        LPCSTR directory, int showCommand);

void OutputDebugStringA(LPCSTR text);
BOOL AllocConsole();
BOOL FreeConsole();
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();

HMODULE LoadLibraryA(LPCSTR path);
// The address is good only while the library stays loaded, so drop it before the last FreeLibrary.
void* GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
// Only a null name is answered, with the program's own instance; a library's name gives null even
// when it is loaded.
HMODULE GetModuleHandleA(LPCSTR name);

namespace win {
// Clears the window, class and message state (tests).
void ResetWindowState();
}  // namespace win
