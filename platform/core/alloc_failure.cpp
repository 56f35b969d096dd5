// When memory runs out, say how much was asked for and end the process at once.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#if !defined(__SANITIZE_ADDRESS__)

namespace {

// Formats into a stack buffer and writes straight to stderr, so reporting does not need the memory
// that just ran out.
[[noreturn]] void allocation_failed(std::size_t size) {
  char line[64];
  int n = std::snprintf(line, sizeof line, "memory allocation of %zu bytes failed\n", size);
  if (n > 0) (void)!::write(STDERR_FILENO, line, static_cast<size_t>(n));
  std::abort();
}

void* allocate(std::size_t size) {
  // A zero-byte request still asks malloc for one byte, so new never returns null. The report
  // shows the size actually asked for.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  allocation_failed(size);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

#endif
