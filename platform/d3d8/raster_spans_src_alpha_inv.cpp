// The span loops of the source-alpha over blend, in a file of their own so the build compiles the
// blend modes side by side.
#include "platform/d3d8/raster_spans.inl"

namespace d3d8::raster {

constinit const BlendSpans kSpansSrcAlphaInv = MakeBlendSpans<kBlendSrcAlphaInv>();

}  // namespace d3d8::raster
