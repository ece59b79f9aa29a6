// What the game's ad components bring to a program: their kinds, over the ad service and the
// interface.
#pragma once

// Registers the ad service and the interface, then the ad components. Safe to call more than once.
void RegisterAdUnits();
