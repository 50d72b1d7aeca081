/*
 * Puts the pictures of each attract logo list into the archive.
 */
#include "tools/datakit/frontend_data.h"

#include "frontend/attract_logos.h"
#include "tools/datakit/image_painters.h"

void AddFrontendData(ArchiveBuilder& data) {
  for (TexTransList* const list : AttractLogoLists) AddListPictures(data, *list);
}
