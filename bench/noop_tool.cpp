// Stands in for every tool in the overhead benchmark: does nothing, so what is left to
// measure is the cost of starting, reading and waiting for it.
int main() { return 0; }
