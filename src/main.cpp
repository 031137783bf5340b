// PLACEHOLDER: the Qt front end is being written.
int main() { return 0; }
