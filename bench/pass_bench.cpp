// Placeholder: replaced by the tree-pass benchmark.
int main() { return 0; }
