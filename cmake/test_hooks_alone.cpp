// The program each object library of test hooks is linked into alone
// (custo_link_test_hooks_alone, house_rules.cmake): it runs nothing; its link needs
// whatever the hooks name.
int main() { return 0; }
