#pragma once

// Registers the layer's own classes with the layout reader (done once, on first use).
void RegisterFrameworkClasses();
