// Placeholder: the headless tool's sub-commands are being written.
#include <cstdio>

int main() {
  std::fputs("usage: bumbarabanovka-headless draw|play|run ...\n", stderr);
  return 2;
}
