#include <cstdio>

int main() {
    std::puts("covert");
    return 0;
}
