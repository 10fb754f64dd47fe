#include <cstdio>

// The real terminal and sound device come next; until then the program says so.
int main() {
    std::puts("LEXIBOX " LEXIBOX_VERSION ": the terminal front end is not built yet.");
    return 0;
}
