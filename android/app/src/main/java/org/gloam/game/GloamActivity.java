package org.gloam.game;

import org.libsdl.app.SDLActivity;

/** SDL's activity, loading the game's native library (libmain.so, with SDL2 and the C++ runtime). */
public class GloamActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "main"};
    }
}
