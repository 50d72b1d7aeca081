// Error names for the report log's "Last error" line, in English and in Japanese (Shift-JIS).
#include <cstdint>

#include "vrgl/report.h"

namespace {

// One row ties a code to its text in both languages. The texts are string literals, so they live
// as long as the program and a row owns nothing that has to be freed. Each text has the form "NAME
// : explanation" without a newline, because ReportLastError adds the newline itself. Rows may
// stand in any order, since the lookup goes through them one by one, but a code should appear
// once: with two rows for the same code, the later one could never be reached.
struct ErrorName {
  // The whole 32-bit result code, not just its low part. It is unsigned so that values with the
  // top bit set compare as written here. 0x88760868 has the failure bit set, facility 0x876 and
  // low word 0x0868, which is 2152; the same bits read as a signed number are -2005530520, and
  // ReportLastError prints both forms. A bare system code such as 87 does not match 0x80070057,
  // although that value carries 0x57, or 87, in its low word.
  uint32_t code;
  // Text returned for language 0. ReportLastError puts it behind a prefix in a 200-byte buffer.
  // For a code such as 0x88760868 the prefix "Last error: -2005530520 88760868H " takes 34
  // characters, so with the newline and the terminator 164 characters are left for the text;
  // anything longer loses its end, newline included. The tests compare several of these texts word
  // for word, so a change of wording has to be made there as well.
  const char* english;
  // Text returned for any language other than 0, as Shift-JIS bytes. Writing them as escapes keeps
  // the result independent of the encoding in which the source is saved or compiled. The literals
  // are split because a hex escape takes in every hex digit that follows: "\x81" "B" gives the two
  // bytes 0x81 and 0x42, but "\x81B" would be a single escape too large for a char. The second
  // byte of a character can also be 0x5C, the backslash, which is why it is written as an escape
  // too. Buffer limits count bytes, so a two-byte character uses two of them.
  const char* japanese;
};

// clang-format off
constexpr ErrorName kErrorNames[] = {
    {0x00000000u, "D3D_OK : No error occurred.",
     "D3D_OK : " "\x83" "G" "\x83" "\x89" "\x81" "[" "\x82" "\xCD" "\x94" "\xAD" "\x90" "\xB6" "\x82" "\xB5" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x80004005u, "E_FAIL : An undetermined error occurred inside the Direct3D subsystem.",
     "E_FAIL : Direct3D " "\x83" "T" "\x83" "u" "\x83" "V" "\x83" "X" "\x83" "e" "\x83" "\x80" "\x93" "\xE0" "\x82" "\xC5" "\x8C" "\xB4" "\x88" "\xF6" "\x95" "s" "\x96" "\xBE" "\x82" "\xCC" "\x83" "G" "\x83" "\x89" "\x81" "[" "\x82" "\xAA" "\x94" "\xAD" "\x90" "\xB6" "\x82" "\xB5" "\x82" "\xDC" "\x82" "\xB5" "\x82" "\xBD" "\x81" "B"},
    {0x8007000Eu, "E_OUTOFMEMORY : Direct3D could not allocate sufficient memory to complete the call.",
     "E_OUTOFMEMORY : " "\x8C" "\xC4" "\x82" "\xD1" "\x8F" "o" "\x82" "\xB5" "\x82" "\xF0" "\x8A" "\xAE" "\x97" "\xB9" "\x82" "\xB7" "\x82" "\xE9" "\x82" "\xBD" "\x82" "\xDF" "\x82" "\xCC" "\x8F" "\x5C" "\x95" "\xAA" "\x82" "\xC8" "\x83" "\x81" "\x83" "\x82" "\x83" "\x8A" "\x82" "\xF0" " Direct3D " "\x82" "\xAA" "\x8A" "m" "\x95" "\xDB" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x82" "\xC5" "\x82" "\xB5" "\x82" "\xBD" "\x81" "B"},
    {0x80070057u, "E_INVALIDARG : An invalid parameter was passed to the returning function",
     "E_INVALIDARG : " "\x96" "\xDF" "\x82" "\xE8" "\x92" "l" "\x82" "\xF0" "\x95" "\xD4" "\x82" "\xB5" "\x82" "\xBD" "\x8A" "\xD6" "\x90" "\x94" "\x82" "\xC9" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC8" "\x83" "p" "\x83" "\x89" "\x83" "\x81" "\x81" "[" "\x83" "^" "\x82" "\xAA" "\x93" "n" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xDC" "\x82" "\xB5" "\x82" "\xBD" "\x81" "B"},
    {0x8876017Cu, "D3DERR_OUTOFVIDEOMEMORY : Direct3D does not have enough display memory to perform the operation.",
     "D3DERR_OUTOFVIDEOMEMORY : " "\x8F" "\x88" "\x97" "\x9D" "\x82" "\xF0" "\x8D" "s" "\x82" "\xA4" "\x82" "\xBD" "\x82" "\xDF" "\x82" "\xCC" "\x83" "f" "\x83" "B" "\x83" "X" "\x83" "v" "\x83" "\x8C" "\x83" "C" "\x83" "\x81" "\x83" "\x82" "\x83" "\x8A" "\x82" "\xAA" "\x91" "\xAB" "\x82" "\xE8" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760818u, "D3DERR_WRONGTEXTUREFORMAT : The pixel format of the texture surface is not valid.",
     "D3DERR_WRONGTEXTUREFORMAT : " "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "T" "\x81" "[" "\x83" "t" "\x83" "F" "\x83" "X" "\x82" "\xCC" "\x83" "s" "\x83" "N" "\x83" "Z" "\x83" "\x8B" "\x83" "t" "\x83" "H" "\x81" "[" "\x83" "}" "\x83" "b" "\x83" "g" "\x82" "\xAA" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC5" "\x82" "\xB7" "\x81" "B"},
    {0x88760819u, "D3DERR_UNSUPPORTEDCOLOROPERATION : The device does not support a specified texture-blending operation for color values.",
     "D3DERR_UNSUPPORTEDCOLOROPERATION : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "J" "\x83" "\x89" "\x81" "[" "\x82" "\xCC" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "u" "\x83" "\x8C" "\x83" "\x93" "\x83" "f" "\x83" "B" "\x83" "\x93" "\x83" "O" "\x8F" "\x88" "\x97" "\x9D" "\x82" "\xCD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xC5" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876081Au, "D3DERR_UNSUPPORTEDCOLORARG : The device does not support a specified texture-blending argument for color values.",
     "D3DERR_UNSUPPORTEDCOLORARG : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "J" "\x83" "\x89" "\x81" "[" "\x82" "\xCC" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "u" "\x83" "\x8C" "\x83" "\x93" "\x83" "f" "\x83" "B" "\x83" "\x93" "\x83" "O" "\x88" "\xF8" "\x90" "\x94" "\x82" "\xCD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xC5" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876081Bu, "D3DERR_UNSUPPORTEDALPHAOPERATION : The device does not support a specified texture-blending operation for the alpha channel.",
     "D3DERR_UNSUPPORTEDALPHAOPERATION : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "A" "\x83" "\x8B" "\x83" "t" "\x83" "@" "\x82" "\xCC" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "u" "\x83" "\x8C" "\x83" "\x93" "\x83" "f" "\x83" "B" "\x83" "\x93" "\x83" "O" "\x8F" "\x88" "\x97" "\x9D" "\x82" "\xCD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xC5" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876081Cu, "D3DERR_UNSUPPORTEDALPHAARG : The device does not support a specified texture-blending argument for the alpha channel.",
     "D3DERR_UNSUPPORTEDALPHAARG : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "A" "\x83" "\x8B" "\x83" "t" "\x83" "@" "\x82" "\xCC" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "u" "\x83" "\x8C" "\x83" "\x93" "\x83" "f" "\x83" "B" "\x83" "\x93" "\x83" "O" "\x88" "\xF8" "\x90" "\x94" "\x82" "\xCD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xC5" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876081Du, "D3DERR_TOOMANYOPERATIONS : The application is requesting more texture-filtering operations than the device supports.",
     "D3DERR_TOOMANYOPERATIONS : " "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xAA" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB7" "\x82" "\xE9" "\x90" "\x94" "\x82" "\xF0" "\x92" "\xB4" "\x82" "\xA6" "\x82" "\xE9" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "t" "\x83" "B" "\x83" "\x8B" "\x83" "^" "\x8F" "\x88" "\x97" "\x9D" "\x82" "\xAA" "\x97" "v" "\x8B" "\x81" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xDC" "\x82" "\xB5" "\x82" "\xBD" "\x81" "B"},
    {0x8876081Eu, "D3DERR_CONFLICTINGTEXTUREFILTER : The current texture filters cannot be used together.",
     "D3DERR_CONFLICTINGTEXTUREFILTER : " "\x8C" "\xBB" "\x8D" "\xDD" "\x82" "\xCC" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "t" "\x83" "B" "\x83" "\x8B" "\x83" "^" "\x82" "\xCD" "\x93" "\xAF" "\x8E" "\x9E" "\x82" "\xC9" "\x8E" "g" "\x97" "p" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876081Fu, "D3DERR_UNSUPPORTEDFACTORVALUE : The device does not support the specified texture factor value.",
     "D3DERR_UNSUPPORTEDFACTORVALUE : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "t" "\x83" "@" "\x83" "N" "\x83" "^" "\x92" "l" "\x82" "\xCD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xC5" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760821u, "D3DERR_CONFLICTINGRENDERSTATE : The currently set render states cannot be used together.",
     "D3DERR_CONFLICTINGRENDERSTATE : " "\x8C" "\xBB" "\x8D" "\xDD" "\x90" "\xDD" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xE9" "\x83" "\x8C" "\x83" "\x93" "\x83" "_" "\x83" "\x8A" "\x83" "\x93" "\x83" "O" "\x83" "X" "\x83" "e" "\x81" "[" "\x83" "g" "\x82" "\xCD" "\x93" "\xAF" "\x8E" "\x9E" "\x82" "\xC9" "\x8E" "g" "\x97" "p" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760822u, "D3DERR_UNSUPPORTEDTEXTUREFILTER : The device does not support the specified texture filter.",
     "D3DERR_UNSUPPORTEDTEXTUREFILTER : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x83" "t" "\x83" "B" "\x83" "\x8B" "\x83" "^" "\x82" "\xCD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xC5" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760826u, "D3DERR_CONFLICTINGTEXTUREPALETTE : The current textures cannot be used simultaneously. This generally occurs when a multitexture device requires that all palletized textures simultaneously enabled also share the same palette.",
     "D3DERR_CONFLICTINGTEXTUREPALETTE : " "\x8C" "\xBB" "\x8D" "\xDD" "\x82" "\xCC" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x82" "\xCD" "\x93" "\xAF" "\x8E" "\x9E" "\x82" "\xC9" "\x8E" "g" "\x97" "p" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B" "\x93" "\xAF" "\x8E" "\x9E" "\x82" "\xC9" "\x97" "L" "\x8C" "\xF8" "\x82" "\xC8" "\x83" "p" "\x83" "\x8C" "\x83" "b" "\x83" "g" "\x83" "e" "\x83" "N" "\x83" "X" "\x83" "`" "\x83" "\x83" "\x82" "\xCD" "\x82" "\xB7" "\x82" "\xD7" "\x82" "\xC4" "\x93" "\xAF" "\x82" "\xB6" "\x83" "p" "\x83" "\x8C" "\x83" "b" "\x83" "g" "\x82" "\xF0" "\x8B" "\xA4" "\x97" "L" "\x82" "\xB7" "\x82" "\xE9" "\x95" "K" "\x97" "v" "\x82" "\xAA" "\x82" "\xA0" "\x82" "\xE8" "\x82" "\xDC" "\x82" "\xB7" "\x81" "B"},
    {0x88760827u, "D3DERR_DRIVERINTERNALERROR : Internal driver error.",
     "D3DERR_DRIVERINTERNALERROR : " "\x83" "h" "\x83" "\x89" "\x83" "C" "\x83" "o" "\x82" "\xCC" "\x93" "\xE0" "\x95" "\x94" "\x83" "G" "\x83" "\x89" "\x81" "[" "\x82" "\xC5" "\x82" "\xB7" "\x81" "B"},
    {0x88760866u, "D3DERR_NOTFOUND : The requested item was not found.",
     "D3DERR_NOTFOUND : " "\x97" "v" "\x8B" "\x81" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x8D" "\x80" "\x96" "\xDA" "\x82" "\xAA" "\x8C" "\xA9" "\x82" "\xC2" "\x82" "\xA9" "\x82" "\xE8" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760867u, "D3DERR_MOREDATA : There is more data available than the specified buffer size can hold.",
     "D3DERR_MOREDATA : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "o" "\x83" "b" "\x83" "t" "\x83" "@" "\x82" "\xC9" "\x8E" "\xFB" "\x82" "\xDC" "\x82" "\xE7" "\x82" "\xC8" "\x82" "\xA2" "\x83" "f" "\x81" "[" "\x83" "^" "\x82" "\xAA" "\x82" "\xA0" "\x82" "\xE8" "\x82" "\xDC" "\x82" "\xB7" "\x81" "B"},
    {0x88760868u, "D3DERR_DEVICELOST : The device is lost and cannot be restored at the current time, so rendering is not possible.",
     "D3DERR_DEVICELOST : " "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xAA" "\x8E" "\xB8" "\x82" "\xED" "\x82" "\xEA" "\x81" "A" "\x8C" "\xBB" "\x8D" "\xDD" "\x82" "\xCD" "\x95" "\x9C" "\x8C" "\xB3" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xC8" "\x82" "\xA2" "\x82" "\xBD" "\x82" "\xDF" "\x95" "`" "\x89" "\xE6" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760869u, "D3DERR_DEVICENOTRESET : The device cannot be reset.",
     "D3DERR_DEVICENOTRESET : " "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xF0" "\x83" "\x8A" "\x83" "Z" "\x83" "b" "\x83" "g" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876086Au, "D3DERR_NOTAVAILABLE : This device does not support the queried technique.",
     "D3DERR_NOTAVAILABLE : " "\x82" "\xB1" "\x82" "\xCC" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xCD" "\x96" "\xE2" "\x82" "\xA2" "\x8D" "\x87" "\x82" "\xED" "\x82" "\xB9" "\x82" "\xE7" "\x82" "\xEA" "\x82" "\xBD" "\x8B" "@" "\x94" "\x5C" "\x82" "\xF0" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB5" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x8876086Bu, "D3DERR_INVALIDDEVICE : The requested device type is not valid.",
     "D3DERR_INVALIDDEVICE : " "\x97" "v" "\x8B" "\x81" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x83" "f" "\x83" "o" "\x83" "C" "\x83" "X" "\x82" "\xCC" "\x8E" "\xED" "\x97" "\xDE" "\x82" "\xAA" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC5" "\x82" "\xB7" "\x81" "B"},
    {0x8876086Cu, "D3DERR_INVALIDCALL : The method call is invalid. For example, a method's parameter may have an invalid value.",
     "D3DERR_INVALIDCALL : " "\x83" "\x81" "\x83" "\x5C" "\x83" "b" "\x83" "h" "\x82" "\xCC" "\x8C" "\xC4" "\x82" "\xD1" "\x8F" "o" "\x82" "\xB5" "\x82" "\xAA" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC5" "\x82" "\xB7" "\x81" "B" "\x83" "p" "\x83" "\x89" "\x83" "\x81" "\x81" "[" "\x83" "^" "\x82" "\xCC" "\x92" "l" "\x82" "\xAA" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC8" "\x89" "\xC2" "\x94" "\x5C" "\x90" "\xAB" "\x82" "\xAA" "\x82" "\xA0" "\x82" "\xE8" "\x82" "\xDC" "\x82" "\xB7" "\x81" "B"},
    {0x88760B54u, "D3DXERR_CANNOTMODIFYINDEXBUFFER : The index buffer cannot be modified.",
     "D3DXERR_CANNOTMODIFYINDEXBUFFER : " "\x83" "C" "\x83" "\x93" "\x83" "f" "\x83" "b" "\x83" "N" "\x83" "X" "\x83" "o" "\x83" "b" "\x83" "t" "\x83" "@" "\x82" "\xF0" "\x95" "\xCF" "\x8D" "X" "\x82" "\xC5" "\x82" "\xAB" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760B55u, "D3DXERR_INVALIDMESH : The mesh is invalid.",
     "D3DXERR_INVALIDMESH : " "\x83" "\x81" "\x83" "b" "\x83" "V" "\x83" "\x85" "\x82" "\xAA" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC5" "\x82" "\xB7" "\x81" "B"},
    {0x88760B56u, "D3DXERR_CANNOTATTRSORT : Attribute sort (D3DXMESHOPT_ATTRSORT) is not supported as an optimization technique.",
     "D3DXERR_CANNOTATTRSORT : " "\x91" "\xAE" "\x90" "\xAB" "\x83" "\x5C" "\x81" "[" "\x83" "g (D3DXMESHOPT_ATTRSORT) " "\x82" "\xCD" "\x8D" "\xC5" "\x93" "K" "\x89" "\xBB" "\x8E" "\xE8" "\x96" "@" "\x82" "\xC6" "\x82" "\xB5" "\x82" "\xC4" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760B57u, "D3DXERR_SKINNINGNOTSUPPORTED : Skinning is not supported.",
     "D3DXERR_SKINNINGNOTSUPPORTED : " "\x83" "X" "\x83" "L" "\x83" "j" "\x83" "\x93" "\x83" "O" "\x82" "\xCD" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B"},
    {0x88760B58u, "D3DXERR_TOOMANYINFLUENCES : Too many influences specified.",
     "D3DXERR_TOOMANYINFLUENCES : " "\x8E" "w" "\x92" "\xE8" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xBD" "\x89" "e" "\x8B" "\xBF" "\x82" "\xCC" "\x90" "\x94" "\x82" "\xAA" "\x91" "\xBD" "\x82" "\xB7" "\x82" "\xAC" "\x82" "\xDC" "\x82" "\xB7" "\x81" "B"},
    {0x88760B59u, "D3DXERR_INVALIDDATA : The data is invalid.",
     "D3DXERR_INVALIDDATA : " "\x83" "f" "\x81" "[" "\x83" "^" "\x82" "\xAA" "\x96" "\xB3" "\x8C" "\xF8" "\x82" "\xC5" "\x82" "\xB7" "\x81" "B"},
};
// Returned for a code that has no row, so a caller gets a printable string and never a null
// pointer to pass to "%s". The question mark stands where the rows have their symbolic name, which
// keeps the "name : explanation" form of the log line. The numeric code is not lost, because
// ReportLastError prints it in front of this text: code 12345 gives "Last error: 12345 3039H ? : "
// and then the explanation. The test for the last error expects this exact wording.
constexpr const char* kUnknownEnglish = "? : This error code is not supported by VRGL_report.h.";
// Counterpart of the English fallback for any language other than 0. It keeps the same ASCII head
// "? : ", so a search of the log for unknown codes can use one pattern for both languages. The
// header name in the middle is plain ASCII with its own spaces, and the pieces around it follow
// the same splitting rule as the table: no escape may be directly followed, within one literal, by
// a character that is a hex digit.
constexpr const char* kUnknownJapanese = "? : " "\x82" "\xB1" "\x82" "\xCC" "\x83" "G" "\x83" "\x89" "\x81" "[" "\x83" "R" "\x81" "[" "\x83" "h" "\x82" "\xCD" " VRGL_report.h " "\x82" "\xC5" "\x82" "\xCD" "\x83" "T" "\x83" "|" "\x81" "[" "\x83" "g" "\x82" "\xB3" "\x82" "\xEA" "\x82" "\xC4" "\x82" "\xA2" "\x82" "\xDC" "\x82" "\xB9" "\x82" "\xF1" "\x81" "B";
// clang-format on

}  // namespace

// Looks the code up by a plain scan and returns a pointer into the constant data above. The caller
// must neither free nor change the result, and it stays valid for the whole run. The function
// keeps no state, so calls do not affect each other and an earlier result is not overwritten by a
// later call. Zero is an ordinary code with its own row: it yields the D3D_OK text, not the
// fallback.
const char* ErrorCodeName(uint32_t code, int language) {
  // The loop takes its bounds from the array itself, so a new row needs no count to be updated.
  // The reference avoids copying each row. 0x88760868 is found at the 20th row, while an unlisted
  // code such as 12345 is compared with all 30. ReportLastError comes here only when the log is
  // enabled, so a run with the log off does not pay for the scan from that path.
  for (const ErrorName& e : kErrorNames) {
    // Language is tested only against 0, so 1, 2 and -1 all select the Japanese text. Returning
    // from inside the loop makes the first matching row the one that counts.
    if (e.code == code) return language == 0 ? e.english : e.japanese;
  }
  // Reached only after every row has been compared without a match. The language choice repeats
  // the rule used for a found row, so a log keeps to one language whether or not its codes are
  // known.
  return language == 0 ? kUnknownEnglish : kUnknownJapanese;
}
