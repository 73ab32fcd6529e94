#include <cstdio>

int main() {
  std::puts("quellix-backend: the local backend stand-in is not available yet.");
  return 0;
}
