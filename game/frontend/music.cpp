#include "game/frontend/music.h"

void Music::ChangeMusic(int i) { (void)i; }

REFLECT(Music, METHODS(ChangeMusic))
