/*
 * Walks two banner tables in step, so each must hold kSelectBannerCount valid lists, then adds the
 * dancer select's pictures.
 */
#include "tools/datakit/frontend_select_data.h"

#include "frontend/dancer_select.h"
#include "frontend/music_select_list.h"
#include "tools/datakit/image_painters.h"

void AddFrontendSelectData(ArchiveBuilder& data) {
  for (int i = 0; i < kSelectBannerCount; ++i) {
    AddListPictures(data, *ListBannerTable[i]);
    AddListPictures(data, *WheelBannerTable[i]);
  }
  AddListPictures(data, *DancerSelectListHolder);
}
