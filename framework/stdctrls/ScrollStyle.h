#pragma once

// Which scroll bars a text box shows.
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
