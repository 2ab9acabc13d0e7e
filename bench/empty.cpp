// The floor of the whole-process benchmarks: a C++ program that does nothing,
// linked statically like unmuddle-solve, so all it costs is starting a process.
int main()
{
    return 0;
}
