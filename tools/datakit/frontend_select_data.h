// The pictures of the front end's choosing screens that sit in lists of their own: the song
// banners of the music select and the dancer select's pictures (their painters are in
// paint_frontend_select.cpp).
#pragma once

#include "tools/datakit/archive_builder.h"

void AddFrontendSelectData(ArchiveBuilder& data);
