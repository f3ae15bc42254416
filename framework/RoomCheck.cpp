// Linked with the whole of one room and the rooms below it only (framework/CMakeLists.txt):
// a call from the room into a room above it has nothing to resolve it, and the build fails.
int main() { return 0; }
