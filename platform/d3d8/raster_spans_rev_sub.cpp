// The span loops of the subtractive (destination less source) blend, in a file of their own so the
// build compiles the blend modes side by side.
#include "platform/d3d8/raster_spans.inl"

namespace d3d8::raster {

constinit const BlendSpans kSpansRevSubOneOne = MakeBlendSpans<kBlendRevSubOneOne>();

}  // namespace d3d8::raster
