#include <cstdio>
int main() { std::puts("lanternrail"); return 0; }
