#include <cstdio>
int main() { std::puts("tallyhop-slate"); return 0; }
