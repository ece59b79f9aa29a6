// What core brings to a program: the base kinds. Every library has one such call (its kinds.cpp);
// each calls those of the libraries it builds on, and a program calls the ones of what it links.
#pragma once

namespace engine {

// Registers Component and Transform. Safe to call more than once.
void RegisterCore();

}  // namespace engine
