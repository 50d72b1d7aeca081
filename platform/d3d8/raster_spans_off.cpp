// The span loops of the unblended blend, in a file of their own so the build compiles the
// blend modes side by side.
#include "platform/d3d8/raster_spans.inl"

namespace d3d8::raster {

constinit const BlendSpans kSpansOff = MakeBlendSpans<kBlendOff>();

}  // namespace d3d8::raster
