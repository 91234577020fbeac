// A plain Win32 window that stands in for the browser in the Win32 end-to-end tests: it has
// the title it is given and logs every key it gets, one line each, flushed at once:
//   down <virtual key, hex> <modifiers held: S C A, or -> <extended: e or ->
//   char <code point, hex>
// Usage: varno_peer_win32 --title TITLE --log FILE [--slow MS]

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace {

FILE* logFile = nullptr;
DWORD slowMs = 0;
wchar_t pendingHigh = 0;

void Log(const char* format, unsigned long a, const char* b = "", const char* c = "")
{
    if (logFile == nullptr)
        return;
    std::fprintf(logFile, format, a, b, c);
    std::fflush(logFile);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        char modifiers[4] = {};
        int held = 0;
        if (GetKeyState(VK_SHIFT) & 0x8000)
            modifiers[held++] = 'S';
        if (GetKeyState(VK_CONTROL) & 0x8000)
            modifiers[held++] = 'C';
        if (GetKeyState(VK_MENU) & 0x8000)
            modifiers[held++] = 'A';
        if (held == 0)
            modifiers[0] = '-';
        Log("down %02lx %s %s\n", static_cast<unsigned long>(wParam), modifiers,
            (lParam & (1 << 24)) ? "e" : "-");
        if (slowMs > 0)
            Sleep(slowMs);
        // Alt+key must not open the system menu: the keys are all the peer is for.
        return 0;
    }
    case WM_SYSCHAR:
    case WM_CHAR: {
        const auto unit = static_cast<wchar_t>(wParam);
        if (unit >= 0xd800 && unit < 0xdc00) {
            pendingHigh = unit;
            return 0;
        }
        unsigned long code = unit;
        if (unit >= 0xdc00 && unit < 0xe000 && pendingHigh != 0)
            code = 0x10000 + ((static_cast<unsigned long>(pendingHigh) - 0xd800) << 10) + (unit - 0xdc00);
        pendingHigh = 0;
        Log("char %lx\n", code);
        return 0;
    }
    case WM_SYSKEYUP:
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

int wmain(int argc, wchar_t* argv[])
{
    const wchar_t* title = L"varno peer";
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::wcscmp(argv[i], L"--title") == 0)
            title = argv[i + 1];
        else if (std::wcscmp(argv[i], L"--log") == 0)
            logFile = _wfopen(argv[i + 1], L"wb");
        else if (std::wcscmp(argv[i], L"--slow") == 0)
            slowMs = static_cast<DWORD>(std::wcstoul(argv[i + 1], nullptr, 10));
    }
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"VarnoPeer";
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"VarnoPeer", title, WS_OVERLAPPEDWINDOW, 100, 100, 320, 200,
                                  nullptr, nullptr, windowClass.hInstance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    std::printf("ready 0x%llx\n", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    std::fflush(stdout);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
