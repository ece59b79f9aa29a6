// The registration a test program runs before its tests: that of the libraries it links (the
// build picks register_game.cpp or register_content.cpp).
#pragma once

namespace engine::test {

void RegisterProgram();

}  // namespace engine::test
