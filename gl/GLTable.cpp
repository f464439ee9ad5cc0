/*
 * Defines the table's pointers, all starting null, from the same list GLTable.h declares them
 * with, plus SetPixelFormat, which the list omits.
 */
#include "GLTable.h"

namespace gl {

#define GL_TABLE_DEFINE(ret, name, params, args) name##Proc name = nullptr;
#define GL_CORE_ENTRY GL_TABLE_DEFINE
#define GL_CONTEXT_ENTRY GL_TABLE_DEFINE
#define GL_PIXEL_FORMAT_ENTRY GL_TABLE_DEFINE
#define GL_EXTENSION_ENTRY GL_TABLE_DEFINE
#include "GLFunctionList.h"
#undef GL_CORE_ENTRY
#undef GL_CONTEXT_ENTRY
#undef GL_PIXEL_FORMAT_ENTRY
#undef GL_EXTENSION_ENTRY
#undef GL_TABLE_DEFINE

SetPixelFormatProc SetPixelFormat = nullptr;

}  // namespace gl
