#include "platform/engine/Runtime.h"
int main() { engine::Runtime rt; rt.RunFrames(10); return 0; }
