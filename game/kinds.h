// What the game brings to a program: the kinds of every game folder, over the facilities it uses.
// Each folder lists its own kinds in its kinds.cpp, so folders grow without touching each other.
#pragma once

// Registers the facilities the game uses, then every folder's kinds. Safe to call more than once.
void RegisterGame();

void RegisterPlayerKinds();
void RegisterCreatureKinds();
void RegisterItemKinds();
void RegisterFlowKinds();
void RegisterPresentationKinds();
void RegisterDisplayKinds();
