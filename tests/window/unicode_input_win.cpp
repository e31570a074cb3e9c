// Types characters into the window that has the keyboard, as an input method hands them over:
// each one through SendInput with KEYEVENTF_UNICODE, which reaches the window as WM_CHAR
// whatever the keyboard layout holds. xdotool can type only what it can put on a key, and
// Wine reads a key lent for a moment to U+3000 as nothing now and then.
//   unicode_input <code point in hex>...
// Exits 1 when a code point is not one character of the BMP, or the input is not taken.
#include <windows.h>

#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
  std::vector<INPUT> inputs;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    const unsigned long code = std::strtoul(argv[i], &end, 16);
    if (*end != '\0' || code == 0 || code > 0xFFFF || (code >= 0xD800 && code <= 0xDFFF)) return 1;
    for (const DWORD flags :
         {DWORD{KEYEVENTF_UNICODE}, DWORD{KEYEVENTF_UNICODE | KEYEVENTF_KEYUP}}) {
      INPUT input{};
      input.type = INPUT_KEYBOARD;
      input.ki.wScan = static_cast<WORD>(code);
      input.ki.dwFlags = flags;
      inputs.push_back(input);
    }
  }
  const UINT sent = SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
  return sent == inputs.size() ? 0 : 1;
}
