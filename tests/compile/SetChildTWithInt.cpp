// Must not compile: an int is none of the tree's value types. The test that
// compiles it wants the static_assert's message, and it alone.
#include "Core/Interfaces/Property.h"

int main() {
    Quorin::Core::Property source("source");
    source.SetChildT("width", 320);
    source.CreateChildT("height", 240);
}
