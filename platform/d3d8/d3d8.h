// Direct3D 8 as the platform library uses it, over our own software rasterizer: the
// Direct3D object (adapter modes, formats, device creation), the device with the
// fixed-function pipeline, vertex and index buffers and textures. Plain classes with the
// Direct3D method names; Release frees the object. Test hooks at the end configure the
// adapter and simulate a lost device.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win_types.h"

// Declares the part of the Direct3D 8 interface the program draws with: constants and plain
// structs with Direct3D's numbering, then the classes behind them. Control starts at
// Direct3DCreate8, whose object creates the device, which in turn creates buffers and textures and
// reads them when drawing. A device and its resources share one ResourceState, through which a
// texture change or release can reach primitives the device has kept but not yet drawn.
// AdapterConfig is the simulated hardware, and tests alter it to force failures or choose the
// number of render threads.
typedef DWORD D3DCOLOR;
// Masks each part to 8 bits, so 0x1FF counts as 0xFF and 256 as 0. D3DCOLOR_ARGB(0xFF, 0x10, 0x20,
// 0x40) gives 0xFF102040. The unsigned masks also keep the shift by 24 out of the sign bit of an
// int.
#define D3DCOLOR_ARGB(a, r, g, b)                                                         \
  (static_cast<D3DCOLOR>((((a)&0xFFu) << 24) | (((r)&0xFFu) << 16) | (((g)&0xFFu) << 8) | \
                         ((b)&0xFFu)))
// Opaque colour: the alpha byte is 0xFF rather than 0.
#define D3DCOLOR_XRGB(r, g, b) D3DCOLOR_ARGB(0xFF, r, g, b)

#define D3D_SDK_VERSION 220u
#define D3DADAPTER_DEFAULT 0u

#define D3D_OK S_OK
// The failure codes have the top bit set, so as signed HRESULT values they are negative, which is
// how FAILED tells them from S_OK.
#define D3DERR_WRONGTEXTUREFORMAT static_cast<HRESULT>(0x88760818u)
#define D3DERR_NOTFOUND static_cast<HRESULT>(0x88760866u)
#define D3DERR_DEVICELOST static_cast<HRESULT>(0x88760868u)
#define D3DERR_DEVICENOTRESET static_cast<HRESULT>(0x88760869u)
#define D3DERR_NOTAVAILABLE static_cast<HRESULT>(0x8876086Au)
#define D3DERR_INVALIDCALL static_cast<HRESULT>(0x8876086Cu)
#define D3DERR_OUTOFVIDEOMEMORY static_cast<HRESULT>(0x8876017Cu)

// The values are Direct3D's own numbers. Names list the channels from the highest bits down, and
// an X marks bits without meaning, so X8R8G8B8 has the layout of A8R8G8B8 with its alpha ignored.
enum D3DFORMAT : uint32_t {
  D3DFMT_UNKNOWN = 0,
  D3DFMT_R8G8B8 = 20,
  D3DFMT_A8R8G8B8 = 21,
  D3DFMT_X8R8G8B8 = 22,
  D3DFMT_R5G6B5 = 23,
  D3DFMT_X1R5G5B5 = 24,
  D3DFMT_A1R5G5B5 = 25,
  D3DFMT_A4R4G4B4 = 26,
  D3DFMT_R3G3B2 = 27,
  D3DFMT_A8 = 28,
  D3DFMT_A8R3G3B2 = 29,
  D3DFMT_X4R4G4B4 = 30,
  D3DFMT_A8P8 = 40,
  D3DFMT_P8 = 41,
  D3DFMT_L8 = 50,
  D3DFMT_A8L8 = 51,
  D3DFMT_A4L4 = 52,
  D3DFMT_V8U8 = 60,
  D3DFMT_L6V5U5 = 61,
  D3DFMT_X8L8V8U8 = 62,
  D3DFMT_Q8W8V8U8 = 63,
  D3DFMT_V16U16 = 64,
  D3DFMT_W11V11U10 = 65,
  D3DFMT_D16_LOCKABLE = 70,
  D3DFMT_D32 = 71,
  D3DFMT_D15S1 = 73,
  D3DFMT_D24S8 = 75,
  D3DFMT_D24X8 = 77,
  D3DFMT_D24X4S4 = 79,
  D3DFMT_D16 = 80,
  D3DFMT_VERTEXDATA = 100,
  D3DFMT_INDEX16 = 101,
  D3DFMT_INDEX32 = 102,
  // Four-character codes keep the first character in the lowest byte: U is 0x55, Y 0x59, V 0x56, Y
  // 0x59, read upwards. The DXT codes below differ in their top byte alone, the digit '1' (0x31)
  // to '5' (0x35).
  D3DFMT_UYVY = 0x59565955u,  // 'UYVY'
  D3DFMT_YUY2 = 0x32595559u,  // 'YUY2'
  D3DFMT_DXT1 = 0x31545844u,  // 'DXT1'
  D3DFMT_DXT2 = 0x32545844u,
  D3DFMT_DXT3 = 0x33545844u,
  D3DFMT_DXT4 = 0x34545844u,
  D3DFMT_DXT5 = 0x35545844u,
};

enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum D3DRESOURCETYPE : uint32_t {
  D3DRTYPE_SURFACE = 1,
  D3DRTYPE_VOLUME = 2,
  D3DRTYPE_TEXTURE = 3,
  D3DRTYPE_VOLUMETEXTURE = 4,
  D3DRTYPE_CUBETEXTURE = 5,
  D3DRTYPE_VERTEXBUFFER = 6,
  D3DRTYPE_INDEXBUFFER = 7,
};
// The pool decides what a device reset demands: default-pool resources have to be released first
// and are counted for that in ResourceState, while managed ones may stay.
enum D3DPOOL : uint32_t {
  D3DPOOL_DEFAULT = 0,
  D3DPOOL_MANAGED = 1,
  D3DPOOL_SYSTEMMEM = 2,
  D3DPOOL_SCRATCH = 3
};
enum D3DSWAPEFFECT : uint32_t {
  D3DSWAPEFFECT_DISCARD = 1,
  D3DSWAPEFFECT_FLIP = 2,
  D3DSWAPEFFECT_COPY = 3,
  D3DSWAPEFFECT_COPY_VSYNC = 4
};
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0 };

#define D3DCREATE_SOFTWARE_VERTEXPROCESSING 0x00000020u
#define D3DCREATE_HARDWARE_VERTEXPROCESSING 0x00000040u
#define D3DCREATE_MIXED_VERTEXPROCESSING 0x00000080u

// Usage values are separate bits to be combined with |.
#define D3DUSAGE_RENDERTARGET 0x00000001u
#define D3DUSAGE_DEPTHSTENCIL 0x00000002u
#define D3DUSAGE_WRITEONLY 0x00000008u
#define D3DUSAGE_SOFTWAREPROCESSING 0x00000010u
#define D3DUSAGE_DONOTCLIP 0x00000020u
#define D3DUSAGE_POINTS 0x00000040u
#define D3DUSAGE_DYNAMIC 0x00000200u

// Lock flags are separate bits too, and 0 asks for an ordinary read and write lock.
#define D3DLOCK_READONLY 0x00000010u
#define D3DLOCK_DISCARD 0x00002000u
#define D3DLOCK_NOOVERWRITE 0x00001000u
#define D3DLOCK_NOSYSLOCK 0x00000800u

// The default is 0, so a zeroed D3DPRESENT_PARAMETERS asks for it without naming it.
#define D3DPRESENT_INTERVAL_DEFAULT 0x00000000u
#define D3DPRESENT_INTERVAL_ONE 0x00000001u
#define D3DPRESENT_INTERVAL_IMMEDIATE 0x80000000u
#define D3DPRESENT_RATE_DEFAULT 0x00000000u

// Selects the buffers Clear touches. With D3DCLEAR_ZBUFFER alone the colours stay as they are, and
// the other way round.
#define D3DCLEAR_TARGET 0x00000001u
#define D3DCLEAR_ZBUFFER 0x00000002u
#define D3DCLEAR_STENCIL 0x00000004u

#define D3DPRASTERCAPS_DITHER 0x00000001u
#define D3DPRASTERCAPS_ZTEST 0x00000010u
#define D3DPRASTERCAPS_FOGVERTEX 0x00000080u
#define D3DPRASTERCAPS_FOGTABLE 0x00000100u
#define D3DPRASTERCAPS_FOGRANGE 0x00010000u

// Flexible vertex format codes.
#define D3DFVF_XYZ 0x002u
#define D3DFVF_XYZRHW 0x004u
// The position kind is a value within these bits, not a set of flags, so mask before comparing:
// 0x1C4 & 0x00E is 0x004, which is D3DFVF_XYZRHW.
#define D3DFVF_POSITION_MASK 0x00Eu
#define D3DFVF_NORMAL 0x010u
#define D3DFVF_PSIZE 0x020u
#define D3DFVF_DIFFUSE 0x040u
#define D3DFVF_SPECULAR 0x080u
// The number of texture coordinate sets sits in bits 8 to 11: (0x1C4 & 0xF00) >> 8 is 1.
#define D3DFVF_TEXCOUNT_MASK 0xF00u
#define D3DFVF_TEXCOUNT_SHIFT 8
#define D3DFVF_TEX0 0x000u
#define D3DFVF_TEX1 0x100u

#define D3DDP_MAXTEXCOORD 8
#define D3DPV_DONOTCOPYDATA 0x00000001u

struct D3DVECTOR {
  float x, y, z;
};
struct D3DCOLORVALUE {
  float r, g, b, a;
};
// Two views of the same 16 floats: _41 is m[3][0], names counting from 1 and indexes from 0.
// Direct3D multiplies row vectors from the left, so a translation lies in _41, _42 and _43.
struct D3DMATRIX {
  union {
    struct {
      float _11, _12, _13, _14;
      float _21, _22, _23, _24;
      float _31, _32, _33, _34;
      float _41, _42, _43, _44;
    };
    float m[4][4];
  };
};
// The right and bottom edges are exclusive: x1 = 10, x2 = 12 covers columns 10 and 11, and x1 = x2
// covers nothing.
struct D3DRECT {
  LONG x1, y1, x2, y2;
};

struct D3DDISPLAYMODE {
  UINT Width;
  UINT Height;
  UINT RefreshRate;
  D3DFORMAT Format;
};

// Zeroing the struct gives D3DFMT_UNKNOWN, the default interval and the default refresh rate, so a
// caller fills in just what it cares about.
struct D3DPRESENT_PARAMETERS {
  UINT BackBufferWidth;
  UINT BackBufferHeight;
  D3DFORMAT BackBufferFormat;
  UINT BackBufferCount;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  D3DSWAPEFFECT SwapEffect;
  HWND hDeviceWindow;
  BOOL Windowed;
  BOOL EnableAutoDepthStencil;
  D3DFORMAT AutoDepthStencilFormat;
  DWORD Flags;
  UINT FullScreen_RefreshRateInHz;
  UINT FullScreen_PresentationInterval;
};

// The size of the text arrays below, terminating zero included.
#define MAX_DEVICE_IDENTIFIER_STRING 512
struct D3DADAPTER_IDENTIFIER8 {
  char Driver[MAX_DEVICE_IDENTIFIER_STRING];
  char Description[MAX_DEVICE_IDENTIFIER_STRING];
  LARGE_INTEGER DriverVersion;
  DWORD VendorId;
  DWORD DeviceId;
  DWORD SubSysId;
  DWORD Revision;
  GUID DeviceIdentifier;
  DWORD WHQLLevel;
};

// Most of the DWORDs are bit masks to be tested before a feature is used, such as RasterCaps &
// D3DPRASTERCAPS_FOGRANGE before D3DRS_RANGEFOGENABLE is turned on. The Max fields are limits
// instead.
struct D3DCAPS8 {
  D3DDEVTYPE DeviceType;
  UINT AdapterOrdinal;
  DWORD Caps, Caps2, Caps3;
  DWORD PresentationIntervals;
  DWORD CursorCaps;
  DWORD DevCaps;
  DWORD PrimitiveMiscCaps;
  DWORD RasterCaps;
  DWORD ZCmpCaps;
  DWORD SrcBlendCaps;
  DWORD DestBlendCaps;
  DWORD AlphaCmpCaps;
  DWORD ShadeCaps;
  DWORD TextureCaps;
  DWORD TextureFilterCaps;
  DWORD CubeTextureFilterCaps;
  DWORD VolumeTextureFilterCaps;
  DWORD TextureAddressCaps;
  DWORD VolumeTextureAddressCaps;
  DWORD LineCaps;
  DWORD MaxTextureWidth, MaxTextureHeight;
  DWORD MaxVolumeExtent;
  DWORD MaxTextureRepeat;
  DWORD MaxTextureAspectRatio;
  DWORD MaxAnisotropy;
  float MaxVertexW;
  float GuardBandLeft, GuardBandTop, GuardBandRight, GuardBandBottom;
  float ExtentsAdjust;
  DWORD StencilCaps;
  DWORD FVFCaps;
  DWORD TextureOpCaps;
  DWORD MaxTextureBlendStages;
  DWORD MaxSimultaneousTextures;
  DWORD VertexProcessingCaps;
  DWORD MaxActiveLights;
  DWORD MaxUserClipPlanes;
  DWORD MaxVertexBlendMatrices;
  DWORD MaxVertexBlendMatrixIndex;
  float MaxPointSize;
  DWORD MaxPrimitiveCount;
  DWORD MaxVertexIndex;
  DWORD MaxStreams;
  DWORD MaxStreamStride;
  DWORD VertexShaderVersion;
  DWORD MaxVertexShaderConst;
  DWORD PixelShaderVersion;
  float MaxPixelShaderValue;
};

// Direct3D maps depth 0 to 1 onto MinZ to MaxZ: with 0.5 and 1, a depth of 0.5 becomes 0.75. A
// zeroed viewport would squeeze the depth range to nothing.
struct D3DVIEWPORT8 {
  DWORD X, Y, Width, Height;
  float MinZ, MaxZ;
};

struct D3DMATERIAL8 {
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Ambient;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Emissive;
  float Power;
};

enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };
// Which fields matter depends on Type. A directional light has a Direction but no use for
// Position, Range or attenuation, so a caller can leave those zero.
struct D3DLIGHT8 {
  D3DLIGHTTYPE Type;
  D3DCOLORVALUE Diffuse;
  D3DCOLORVALUE Specular;
  D3DCOLORVALUE Ambient;
  D3DVECTOR Position;
  D3DVECTOR Direction;
  float Range;
  float Falloff;
  float Attenuation0, Attenuation1, Attenuation2;
  float Theta, Phi;
};

struct D3DVERTEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  DWORD FVF;
};
struct D3DINDEXBUFFER_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
};
struct D3DSURFACE_DESC {
  D3DFORMAT Format;
  D3DRESOURCETYPE Type;
  DWORD Usage;
  D3DPOOL Pool;
  UINT Size;
  D3DMULTISAMPLE_TYPE MultiSampleType;
  UINT Width;
  UINT Height;
};
// Pitch is the distance between rows in bytes, not texels: 256 for a 64-wide texture of 4-byte
// words. Step pBits as bytes when moving down a row.
struct D3DLOCKED_RECT {
  int Pitch;
  void* pBits;
};

// Vertices needed for n primitives: n for points, 2n for a line list, n + 1 for a line strip, 3n
// for a triangle list, n + 2 for a triangle strip or fan.
enum D3DPRIMITIVETYPE : uint32_t {
  D3DPT_POINTLIST = 1,
  D3DPT_LINELIST = 2,
  D3DPT_LINESTRIP = 3,
  D3DPT_TRIANGLELIST = 4,
  D3DPT_TRIANGLESTRIP = 5,
  D3DPT_TRIANGLEFAN = 6,
};

enum D3DTRANSFORMSTATETYPE : uint32_t {
  D3DTS_VIEW = 2,
  D3DTS_PROJECTION = 3,
  D3DTS_TEXTURE0 = 16,
  D3DTS_WORLD = 256,
};
// World matrices are numbered from 256, so index 0 is D3DTS_WORLD itself.
#define D3DTS_WORLDMATRIX(index) static_cast<D3DTRANSFORMSTATETYPE>((index) + 256)

// Every state takes a DWORD. The fog start, end and density are floats passed as bit patterns, so
// 1.0f goes in as 0x3F800000.
enum D3DRENDERSTATETYPE : uint32_t {
  D3DRS_ZENABLE = 7,
  D3DRS_FILLMODE = 8,
  D3DRS_SHADEMODE = 9,
  D3DRS_ZWRITEENABLE = 14,
  D3DRS_ALPHATESTENABLE = 15,
  D3DRS_LASTPIXEL = 16,
  D3DRS_SRCBLEND = 19,
  D3DRS_DESTBLEND = 20,
  D3DRS_CULLMODE = 22,
  D3DRS_ZFUNC = 23,
  D3DRS_ALPHAREF = 24,
  D3DRS_ALPHAFUNC = 25,
  D3DRS_DITHERENABLE = 26,
  D3DRS_ALPHABLENDENABLE = 27,
  D3DRS_FOGENABLE = 28,
  D3DRS_SPECULARENABLE = 29,
  D3DRS_FOGCOLOR = 34,
  D3DRS_FOGTABLEMODE = 35,
  D3DRS_FOGSTART = 36,
  D3DRS_FOGEND = 37,
  D3DRS_FOGDENSITY = 38,
  D3DRS_RANGEFOGENABLE = 48,
  D3DRS_TEXTUREFACTOR = 60,
  D3DRS_CLIPPING = 136,
  D3DRS_LIGHTING = 137,
  D3DRS_AMBIENT = 139,
  D3DRS_FOGVERTEXMODE = 140,
  D3DRS_COLORVERTEX = 141,
  D3DRS_LOCALVIEWER = 142,
  D3DRS_NORMALIZENORMALS = 143,
  D3DRS_DIFFUSEMATERIALSOURCE = 145,
  D3DRS_SPECULARMATERIALSOURCE = 146,
  D3DRS_AMBIENTMATERIALSOURCE = 147,
  D3DRS_EMISSIVEMATERIALSOURCE = 148,
  D3DRS_BLENDOP = 171,
  // Above the highest state named here, 171, so an array of this size can be indexed by any of
  // them.
  D3DRS_MAX = 256,
};

// D3DZB_TRUE equals TRUE, so D3DRS_ZENABLE can be given a plain BOOL.
enum D3DZBUFFERTYPE : uint32_t { D3DZB_FALSE = 0, D3DZB_TRUE = 1, D3DZB_USEW = 2 };
enum D3DSHADEMODE : uint32_t { D3DSHADE_FLAT = 1, D3DSHADE_GOURAUD = 2, D3DSHADE_PHONG = 3 };
enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
// The new value is on the left: D3DCMP_LESS passes when it is below the stored or reference value.
// One less than the number is a set of bits, 1 for less, 2 for equal, 4 for greater:
// D3DCMP_LESSEQUAL is 4, and 3 is less plus equal.
enum D3DCMPFUNC : uint32_t {
  D3DCMP_NEVER = 1,
  D3DCMP_LESS = 2,
  D3DCMP_EQUAL = 3,
  D3DCMP_LESSEQUAL = 4,
  D3DCMP_GREATER = 5,
  D3DCMP_NOTEQUAL = 6,
  D3DCMP_GREATEREQUAL = 7,
  D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : uint32_t {
  D3DBLEND_ZERO = 1,
  D3DBLEND_ONE = 2,
  D3DBLEND_SRCCOLOR = 3,
  D3DBLEND_INVSRCCOLOR = 4,
  D3DBLEND_SRCALPHA = 5,
  D3DBLEND_INVSRCALPHA = 6,
  D3DBLEND_DESTALPHA = 7,
  D3DBLEND_INVDESTALPHA = 8,
  D3DBLEND_DESTCOLOR = 9,
  D3DBLEND_INVDESTCOLOR = 10,
  D3DBLEND_SRCALPHASAT = 11,
};
// SUBTRACT is source minus destination and REVSUBTRACT the reverse. With both factors one, source
// 0.25 and destination 0.75, REVSUBTRACT gives 0.5, while SUBTRACT falls below zero and is clamped
// to 0.
enum D3DBLENDOP : uint32_t {
  D3DBLENDOP_ADD = 1,
  D3DBLENDOP_SUBTRACT = 2,
  D3DBLENDOP_REVSUBTRACT = 3,
  D3DBLENDOP_MIN = 4,
  D3DBLENDOP_MAX = 5,
};
// Linear fog keeps (end - d) / (end - start) of the pixel's colour: from 0.1 to 0.9, a distance of
// 0.5 keeps half.
enum D3DFOGMODE : uint32_t { D3DFOG_NONE = 0, D3DFOG_EXP = 1, D3DFOG_EXP2 = 2, D3DFOG_LINEAR = 3 };
// Where lighting takes a material colour from: COLOR1 is the vertex's diffuse colour, COLOR2 its
// specular one.
enum D3DMATERIALCOLORSOURCE : uint32_t {
  D3DMCS_MATERIAL = 0,
  D3DMCS_COLOR1 = 1,
  D3DMCS_COLOR2 = 2,
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t {
  D3DTSS_COLOROP = 1,
  D3DTSS_COLORARG1 = 2,
  D3DTSS_COLORARG2 = 3,
  D3DTSS_ALPHAOP = 4,
  D3DTSS_ALPHAARG1 = 5,
  D3DTSS_ALPHAARG2 = 6,
  D3DTSS_TEXCOORDINDEX = 11,
  D3DTSS_ADDRESSU = 13,
  D3DTSS_ADDRESSV = 14,
  D3DTSS_BORDERCOLOR = 15,
  D3DTSS_MAGFILTER = 16,
  D3DTSS_MINFILTER = 17,
  D3DTSS_MIPFILTER = 18,
  D3DTSS_MAX = 32,
};
enum D3DTEXTUREOP : uint32_t {
  D3DTOP_DISABLE = 1,
  D3DTOP_SELECTARG1 = 2,
  D3DTOP_SELECTARG2 = 3,
  D3DTOP_MODULATE = 4,
  D3DTOP_MODULATE2X = 5,
  D3DTOP_MODULATE4X = 6,
  D3DTOP_ADD = 7,
};
// The low four bits of an argument select its source, so mask with this before comparing with the
// values below.
#define D3DTA_SELECTMASK 0x0000000Fu
#define D3DTA_DIFFUSE 0x00000000u
#define D3DTA_CURRENT 0x00000001u
#define D3DTA_TEXTURE 0x00000002u
#define D3DTA_TFACTOR 0x00000003u
#define D3DTA_SPECULAR 0x00000004u
// Treatment of coordinates outside 0 to 1. For u = 1.25, WRAP reads at 0.25, MIRROR at 0.75, CLAMP
// at the edge texel and BORDER gives the border colour.
enum D3DTEXTUREADDRESS : uint32_t {
  D3DTADDRESS_WRAP = 1,
  D3DTADDRESS_MIRROR = 2,
  D3DTADDRESS_CLAMP = 3,
  D3DTADDRESS_BORDER = 4,
};
enum D3DTEXTUREFILTERTYPE : uint32_t {
  D3DTEXF_NONE = 0,
  D3DTEXF_POINT = 1,
  D3DTEXF_LINEAR = 2,
};

class IDirect3DDevice8;
class IDirect3DTexture8;
namespace d3d8 {
// Declared but not defined here, so including this header does not pull in the rasterizer or the
// threading headers.
class BandRenderer;
struct DepthRow;
// Declared ahead of the device because a friend declaration with a qualified name needs an earlier
// declaration to refer to.
void SimulateDeviceLoss(IDirect3DDevice8* device, int lostChecks);
// Shared by a device and the resources it made: the count of default-pool resources (a reset
// needs none), the bound texture, which forgets a texture released while bound, and the device
// while it lives, which draws what it keeps before a texture it may read changes.
struct ResourceState {
  int liveDefault = 0;
  IDirect3DTexture8* boundTexture = nullptr;
  // Not owning. A resource holds a share of this block, not of the device, and may be released
  // after it, so code that goes through this pointer has to expect null.
  IDirect3DDevice8* device = nullptr;
};
}  // namespace d3d8

// A vertex buffer: plain memory the device reads when drawing.
class IDirect3DVertexBuffer8 {
 public:
  // In Direct3D, offset 0 with size 0 locks the whole buffer, which is how a caller rewrites all
  // of it.
  HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DVERTEXBUFFER_DESC* desc);
  // There is no AddRef, so a buffer has a single owner who calls this once and then drops the
  // pointer.
  ULONG Release();

  // Device side.
  const BYTE* Data() const { return data_.data(); }
  BYTE* Data() { return data_.data(); }
  DWORD FVF() const { return desc_.FVF; }
  UINT Size() const { return desc_.Size; }

 private:
  // The constructor and destructor are private: a buffer is made through the device and ended
  // through Release, not on the stack or with delete.
  friend class IDirect3DDevice8;
  IDirect3DVertexBuffer8(std::shared_ptr<d3d8::ResourceState> liveCounter,
                         const D3DVERTEXBUFFER_DESC& desc);
  ~IDirect3DVertexBuffer8();
  // Shared ownership keeps the common block alive until the last resource or device using it is
  // gone, in whichever order they go.
  std::shared_ptr<d3d8::ResourceState> liveCounter_;
  D3DVERTEXBUFFER_DESC desc_;
  std::vector<BYTE> data_;
  bool locked_ = false;
};

class IDirect3DIndexBuffer8 {
 public:
  HRESULT Lock(UINT offsetToLock, UINT sizeToLock, BYTE** data, DWORD flags);
  HRESULT Unlock();
  HRESULT GetDesc(D3DINDEXBUFFER_DESC* desc);
  ULONG Release();

  // Raw bytes; the element size follows from desc_.Format. With D3DFMT_INDEX16, index i starts at
  // byte 2 * i.
  const BYTE* Data() const { return data_.data(); }
  UINT Size() const { return desc_.Size; }

 private:
  friend class IDirect3DDevice8;
  IDirect3DIndexBuffer8(std::shared_ptr<d3d8::ResourceState> liveCounter,
                        const D3DINDEXBUFFER_DESC& desc);
  ~IDirect3DIndexBuffer8();
  std::shared_ptr<d3d8::ResourceState> liveCounter_;
  D3DINDEXBUFFER_DESC desc_;
  std::vector<BYTE> data_;
  bool locked_ = false;
};

// A texture. Whatever its format, the texels are kept as A8R8G8B8 words already reduced to
// the format's precision (a 5-bit channel is stored expanded back to 8 bits), so sampling
// reads one layout. Only level 0 is sampled.
class IDirect3DTexture8 {
 public:
  HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc);
  DWORD GetLevelCount() const { return levels_; }
  // Level 0 in the texture's own texel layout is not exposed; LockRect gives the A8R8G8B8
  // words (pitch = width * 4). Writes are reduced to the format on UnlockRect.
  HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const void* rect, DWORD flags);
  // Texels take on the format's precision here, so words written under the lock may read back
  // changed. In R5G6B5, for example, nearby reds become the same red.
  HRESULT UnlockRect(UINT level);
  ULONG Release();

  UINT Width() const { return width_; }
  UINT Height() const { return height_; }
  D3DFORMAT Format() const { return format_; }
  // Rows follow one another without padding: texel (3, 2) of a 64-wide texture is word 2 * 64 + 3
  // = 131.
  const uint32_t* Texels() const { return texels_.data(); }
  // Reduces an A8R8G8B8 colour to this texture's format precision and back.
  static uint32_t QuantizeToFormat(uint32_t argb, D3DFORMAT format);

 private:
  friend class IDirect3DDevice8;
  IDirect3DTexture8(std::shared_ptr<d3d8::ResourceState> liveCounter, UINT width, UINT height,
                    UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
  ~IDirect3DTexture8();
  std::shared_ptr<d3d8::ResourceState> liveCounter_;
  UINT width_, height_, levels_;
  DWORD usage_;
  D3DFORMAT format_;
  D3DPOOL pool_;
  std::vector<uint32_t> texels_;
  bool locked_ = false;
};

// The device: render states, transforms, lights, streams and the software pipeline.
class IDirect3DDevice8 {
 public:
  HRESULT TestCooperativeLevel();
  // Needs the default-pool resources released first; LiveDefaultResources tells how many are left.
  HRESULT Reset(D3DPRESENT_PARAMETERS* params);
  HRESULT BeginScene();
  HRESULT EndScene();
  HRESULT Present(const void* sourceRect, const void* destRect, HWND destWindow,
                  const void* dirtyRegion);
  // A count of 0 with null rects clears the whole target. z runs from 0, near, to 1, far, so a
  // usual frame starts with 1.
  HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                DWORD stencil);
  HRESULT SetViewport(const D3DVIEWPORT8* viewport);
  HRESULT GetViewport(D3DVIEWPORT8* viewport);
  HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
  HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
  HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value);
  HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* value);
  HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value);
  HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value);
  // A null texture unbinds the stage. The binding does not keep the texture alive.
  HRESULT SetTexture(DWORD stage, IDirect3DTexture8* texture);
  HRESULT SetMaterial(const D3DMATERIAL8* material);
  HRESULT GetMaterial(D3DMATERIAL8* material);
  HRESULT SetLight(DWORD index, const D3DLIGHT8* light);
  HRESULT LightEnable(DWORD index, BOOL enable);
  // Vertex i starts at byte i * stride, so the stride has to match the format given to
  // SetVertexShader.
  HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride);
  // Takes a vertex format code, not a shader program: it tells the fixed-function pipeline how to
  // read the stream.
  HRESULT SetVertexShader(DWORD fvf);
  // Direct3D 8 adds baseVertexIndex to the indices it reads: index 5 with base 100 fetches vertex
  // 105.
  HRESULT SetIndices(IDirect3DIndexBuffer8* indices, UINT baseVertexIndex);
  // Counts primitives, not vertices: two triangles of a strip read four vertices from startVertex
  // on.
  HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount);
  HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices,
                               UINT startIndex, UINT primitiveCount);
  // Puts vertices from the current stream through the vertex pipeline and stores the results in
  // destBuffer from destIndex on, so they can be drawn later without being transformed again.
  HRESULT ProcessVertices(UINT srcStartIndex, UINT destIndex, UINT vertexCount,
                          IDirect3DVertexBuffer8* destBuffer, DWORD flags);
  HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                             IDirect3DVertexBuffer8** buffer);
  HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                            IDirect3DIndexBuffer8** buffer);
  HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                        D3DPOOL pool, IDirect3DTexture8** texture);
  HRESULT GetDeviceCaps(D3DCAPS8* caps);
  ULONG Release();

  // The back buffer as drawn so far: A8R8G8B8 words, BackBufferWidth() per row.
  const uint32_t* BackBufferPixels() const;
  int BackBufferWidth() const { return width_; }
  int BackBufferHeight() const { return height_; }
  // Default-pool resources alive; Reset needs none.
  int LiveDefaultResources() const { return liveDefault_->liveDefault; }

  // The state block and vertex pipeline (device_state.h).
  struct Pipeline;

 private:
  friend class IDirect3D8;
  friend class IDirect3DVertexBuffer8;
  friend class IDirect3DIndexBuffer8;
  friend class IDirect3DTexture8;
  friend void d3d8::SimulateDeviceLoss(IDirect3DDevice8*, int);
  IDirect3DDevice8(const D3DPRESENT_PARAMETERS& params);
  ~IDirect3DDevice8();
  void ResetStates();
  void AllocateTargets();
  // With several render threads set, where the frame's clears and primitives are kept; null
  // when they are drawn at once.
  d3d8::BandRenderer* Bands();
  // Const, so that const readers of the back buffer can have kept work drawn first; the constness
  // of the unique_ptr does not extend to the renderer it points to.
  void FlushBands() const;
  // Pipeline is just declared in this header, so code that looks inside needs device_state.h.
  Pipeline* pipe_;
  // BandRenderer is incomplete here, so the device's destructor has to be defined where the full
  // class is known.
  std::unique_ptr<d3d8::BandRenderer> bands_;

  // A simulated loss goes from Lost to NotReset and, after a successful Reset, back to Ok. With
  // lostChecks 2, two cooperative-level checks report the loss and the third asks for a reset.
  enum class Coop : uint8_t { Ok, Lost, NotReset };
  Coop coop_ = Coop::Ok;
  int lostChecks_ = 0;
  // The whole shared block, not just the count its name suggests; resources hold the same one as
  // liveCounter_.
  std::shared_ptr<d3d8::ResourceState> liveDefault_;
  bool inScene_ = false;
  D3DPRESENT_PARAMETERS params_;
  int width_ = 0, height_ = 0;
  std::vector<uint32_t> color_;
  // One 32-bit word per entry, even when the caller asked for a D16 depth buffer.
  std::vector<uint32_t> depth_;
  std::vector<d3d8::DepthRow> depthRows_;  // rows of depth_ with a clear kept
};

// The Direct3D object: adapter 0 with its display modes and formats.
class IDirect3D8 {
 public:
  UINT GetAdapterCount() { return 1; }
  UINT GetAdapterModeCount(UINT adapter);
  HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* out);
  HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* out);
  HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* out);
  HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat,
                            DWORD usage, D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat);
  HRESULT CreateDevice(UINT adapter, D3DDEVTYPE deviceType, HWND focusWindow, DWORD behaviorFlags,
                       D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** device);
  ULONG Release();

 private:
  // The constructor is private, so an object comes from Direct3DCreate8, where the adapter can
  // refuse it.
  friend IDirect3D8* Direct3DCreate8(UINT sdkVersion);
  IDirect3D8() = default;
};

// Can return null, so check before use. The caller owns the object and ends it with Release.
IDirect3D8* Direct3DCreate8(UINT sdkVersion);

// What the simulated adapter offers; tests change it before creating the Direct3D object.
namespace d3d8 {
// Tests set these switches to walk the program through failures that real hardware seldom shows on
// demand.
struct AdapterConfig {
  std::vector<D3DDISPLAYMODE> modes;
  D3DDISPLAYMODE desktop;
  std::vector<D3DFORMAT> textureFormats;  // accepted by CheckDeviceFormat as textures
  bool failCreate = false;                // Direct3DCreate8 returns null
  bool failCreateDevice = false;
  bool failClear = false;
  bool failCaps = false;
  bool rangeFog = true;         // D3DPRASTERCAPS_FOGRANGE
  // Numbers start at 0, so 2 makes the third buffer fail and -1 matches none.
  int failVertexBufferAt = -1;  // the vertex buffer made with this number (from 0) fails
  int vertexBuffersMade = 0;
  bool failReset = false;
  // Threads a device draws its frames with, in bands of rows; 1 draws each call at once. Any
  // count gives the same pixels.
  int renderThreads = 1;
};
// Returns a reference to the shared settings, so an assignment through it changes what later calls
// see.
AdapterConfig& Adapter();
// The default adapter: 640x480, 800x600 and 1024x768 in R5G6B5 and X8R8G8B8 at 60 and 75 Hz,
// an X8R8G8B8 desktop at 60 Hz, the usual 16- and 32-bit texture formats.
void ResetAdapter();
// Makes the device report D3DERR_DEVICELOST for `lostChecks` cooperative-level checks, then
// D3DERR_DEVICENOTRESET until a Reset succeeds.
void SimulateDeviceLoss(IDirect3DDevice8* device, int lostChecks);
}  // namespace d3d8
