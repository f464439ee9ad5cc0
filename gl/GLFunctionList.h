// The entries of the GL function table, each as
//   ENTRY(return type, name, (parameters), (argument names))
// so that the table, the loaders and the null driver are all made from one
// list and can never disagree on a signature.
//
// No include guard: each includer defines the ENTRY macros it needs, includes
// this file, and undefines them again.

// The OpenGL 1.1 entry points, in the order the loader fetches them.
#ifdef GL_CORE_ENTRY
GL_CORE_ENTRY(void, glAlphaFunc, (GLenum func, GLclampf ref), (func, ref))
GL_CORE_ENTRY(void, glBegin, (GLenum mode), (mode))
GL_CORE_ENTRY(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
GL_CORE_ENTRY(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))
GL_CORE_ENTRY(void, glClear, (GLbitfield mask), (mask))
GL_CORE_ENTRY(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),
              (red, green, blue, alpha))
GL_CORE_ENTRY(void, glClearDepth, (GLclampd depth), (depth))
GL_CORE_ENTRY(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))
GL_CORE_ENTRY(void, glColor3fv, (const GLfloat* v), (v))
GL_CORE_ENTRY(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),
              (red, green, blue, alpha))
GL_CORE_ENTRY(void, glColor4fv, (const GLfloat* v), (v))
GL_CORE_ENTRY(void, glColor3ub, (GLubyte red, GLubyte green, GLubyte blue), (red, green, blue))
GL_CORE_ENTRY(void, glColor3ubv, (const GLubyte* v), (v))
GL_CORE_ENTRY(void, glColorMaterial, (GLenum face, GLenum mode), (face, mode))
GL_CORE_ENTRY(void, glCullFace, (GLenum mode), (mode))
GL_CORE_ENTRY(void, glDeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))
GL_CORE_ENTRY(void, glDepthFunc, (GLenum func), (func))
GL_CORE_ENTRY(void, glDisable, (GLenum cap), (cap))
GL_CORE_ENTRY(void, glDisableClientState, (GLenum array), (array))
GL_CORE_ENTRY(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
GL_CORE_ENTRY(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const GLvoid* indices),
              (mode, count, type, indices))
GL_CORE_ENTRY(void, glEnable, (GLenum cap), (cap))
GL_CORE_ENTRY(void, glEnableClientState, (GLenum array), (array))
GL_CORE_ENTRY(void, glEnd, (), ())
GL_CORE_ENTRY(void, glFinish, (), ())
GL_CORE_ENTRY(void, glFrontFace, (GLenum mode), (mode))
GL_CORE_ENTRY(void, glFrustum,
              (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar),
              (left, right, bottom, top, zNear, zFar))
GL_CORE_ENTRY(void, glGenTextures, (GLsizei n, GLuint* textures), (n, textures))
GL_CORE_ENTRY(GLenum, glGetError, (), ())
GL_CORE_ENTRY(void, glGetFloatv, (GLenum pname, GLfloat* params), (pname, params))
GL_CORE_ENTRY(void, glGetIntegerv, (GLenum pname, GLint* params), (pname, params))
GL_CORE_ENTRY(const GLubyte*, glGetString, (GLenum name), (name))
GL_CORE_ENTRY(void, glHint, (GLenum target, GLenum mode), (target, mode))
GL_CORE_ENTRY(void, glInterleavedArrays, (GLenum format, GLsizei stride, const GLvoid* pointer),
              (format, stride, pointer))
GL_CORE_ENTRY(GLboolean, glIsEnabled, (GLenum cap), (cap))
GL_CORE_ENTRY(void, glLightf, (GLenum light, GLenum pname, GLfloat param), (light, pname, param))
GL_CORE_ENTRY(void, glLightfv, (GLenum light, GLenum pname, const GLfloat* params), (light, pname, params))
GL_CORE_ENTRY(void, glLineWidth, (GLfloat width), (width))
GL_CORE_ENTRY(void, glLoadIdentity, (), ())
GL_CORE_ENTRY(void, glLoadMatrixf, (const GLfloat* m), (m))
GL_CORE_ENTRY(void, glMaterialf, (GLenum face, GLenum pname, GLfloat param), (face, pname, param))
GL_CORE_ENTRY(void, glMaterialfv, (GLenum face, GLenum pname, const GLfloat* params), (face, pname, params))
GL_CORE_ENTRY(void, glMatrixMode, (GLenum mode), (mode))
GL_CORE_ENTRY(void, glMultMatrixf, (const GLfloat* m), (m))
GL_CORE_ENTRY(void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz))
GL_CORE_ENTRY(void, glNormal3fv, (const GLfloat* v), (v))
GL_CORE_ENTRY(void, glOrtho,
              (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar),
              (left, right, bottom, top, zNear, zFar))
GL_CORE_ENTRY(void, glPixelStorei, (GLenum pname, GLint param), (pname, param))
GL_CORE_ENTRY(void, glPointSize, (GLfloat size), (size))
GL_CORE_ENTRY(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))
GL_CORE_ENTRY(void, glPolygonOffset, (GLfloat factor, GLfloat units), (factor, units))
GL_CORE_ENTRY(void, glPopMatrix, (), ())
GL_CORE_ENTRY(void, glPushMatrix, (), ())
GL_CORE_ENTRY(void, glReadPixels,
              (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels),
              (x, y, width, height, format, type, pixels))
GL_CORE_ENTRY(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))
GL_CORE_ENTRY(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GL_CORE_ENTRY(void, glShadeModel, (GLenum mode), (mode))
GL_CORE_ENTRY(void, glStencilFunc, (GLenum func, GLint ref, GLuint mask), (func, ref, mask))
GL_CORE_ENTRY(void, glStencilMask, (GLuint mask), (mask))
GL_CORE_ENTRY(void, glStencilOp, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass))
GL_CORE_ENTRY(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))
GL_CORE_ENTRY(void, glTexCoord2fv, (const GLfloat* v), (v))
GL_CORE_ENTRY(void, glTexCoord3f, (GLfloat s, GLfloat t, GLfloat r), (s, t, r))
GL_CORE_ENTRY(void, glTexCoord3fv, (const GLfloat* v), (v))
GL_CORE_ENTRY(void, glTexEnvf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
GL_CORE_ENTRY(void, glTexEnvfv, (GLenum target, GLenum pname, const GLfloat* params), (target, pname, params))
GL_CORE_ENTRY(void, glTexGenf, (GLenum coord, GLenum pname, GLfloat param), (coord, pname, param))
GL_CORE_ENTRY(void, glTexGenfv, (GLenum coord, GLenum pname, const GLfloat* params), (coord, pname, params))
GL_CORE_ENTRY(void, glTexGeni, (GLenum coord, GLenum pname, GLint param), (coord, pname, param))
GL_CORE_ENTRY(void, glTexGeniv, (GLenum coord, GLenum pname, const GLint* params), (coord, pname, params))
GL_CORE_ENTRY(void, glTexImage2D,
              (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
               GLenum format, GLenum type, const GLvoid* pixels),
              (target, level, internalFormat, width, height, border, format, type, pixels))
GL_CORE_ENTRY(void, glTexParameterf, (GLenum target, GLenum pname, GLfloat param), (target, pname, param))
GL_CORE_ENTRY(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GL_CORE_ENTRY(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))
GL_CORE_ENTRY(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))
GL_CORE_ENTRY(void, glVertex3fv, (const GLfloat* v), (v))
GL_CORE_ENTRY(void, glVertex4f, (GLfloat x, GLfloat y, GLfloat z, GLfloat w), (x, y, z, w))
GL_CORE_ENTRY(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))
#endif

// The window-system context functions, fetched from the driver library right
// after the OpenGL ones.
#ifdef GL_CONTEXT_ENTRY
GL_CONTEXT_ENTRY(GLXContext, glXCreateNewContext,
                 (Display * display, GLXFBConfig config, int renderType, GLXContext shareList, XBool direct),
                 (display, config, renderType, shareList, direct))
GL_CONTEXT_ENTRY(void, glXDestroyContext, (Display * display, GLXContext context), (display, context))
GL_CONTEXT_ENTRY(GLXContext, glXGetCurrentContext, (), ())
GL_CONTEXT_ENTRY(GLXDrawable, glXGetCurrentDrawable, (), ())
GL_CONTEXT_ENTRY(XBool, glXMakeCurrent, (Display * display, GLXDrawable drawable, GLXContext context),
                 (display, drawable, context))
GL_CONTEXT_ENTRY(GLXProc, glXGetProcAddressARB, (const GLubyte* name), (name))
#endif

// The pixel-format (framebuffer configuration) functions that come from the
// window system rather than from GL itself. The XVisualInfo that
// glXGetVisualFromFBConfig returns is handed around as an opaque pointer.
#ifdef GL_PIXEL_FORMAT_ENTRY
GL_PIXEL_FORMAT_ENTRY(GLXFBConfig*, glXChooseFBConfig,
                      (Display * display, int screen, const int* attributes, int* count),
                      (display, screen, attributes, count))
GL_PIXEL_FORMAT_ENTRY(int, glXGetFBConfigAttrib, (Display * display, GLXFBConfig config, int attribute, int* value),
                      (display, config, attribute, value))
GL_PIXEL_FORMAT_ENTRY(void*, glXGetVisualFromFBConfig, (Display * display, GLXFBConfig config),
                      (display, config))
GL_PIXEL_FORMAT_ENTRY(void, glXSwapBuffers, (Display * display, GLXDrawable drawable), (display, drawable))
#endif

// Extension entry points, fetched through glXGetProcAddressARB once a context
// is current and only when the extension is listed.
#ifdef GL_EXTENSION_ENTRY
GL_EXTENSION_ENTRY(void, glActiveTextureARB, (GLenum texture), (texture))
GL_EXTENSION_ENTRY(void, glClientActiveTextureARB, (GLenum texture), (texture))
GL_EXTENSION_ENTRY(void, glMultiTexCoord2fARB, (GLenum target, GLfloat s, GLfloat t), (target, s, t))
GL_EXTENSION_ENTRY(void, glMultiTexCoord2fvARB, (GLenum target, const GLfloat* v), (target, v))
GL_EXTENSION_ENTRY(void, glCompressedTexImage2DARB,
                   (GLenum target, GLint level, GLenum internalFormat, GLsizei width, GLsizei height, GLint border,
                    GLsizei imageSize, const GLvoid* data),
                   (target, level, internalFormat, width, height, border, imageSize, data))
GL_EXTENSION_ENTRY(void, glCompressedTexSubImage2DARB,
                   (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                    GLenum format, GLsizei imageSize, const GLvoid* data),
                   (target, level, xoffset, yoffset, width, height, format, imageSize, data))
GL_EXTENSION_ENTRY(void, glGetCompressedTexImageARB, (GLenum target, GLint level, GLvoid* image),
                   (target, level, image))
GL_EXTENSION_ENTRY(void, glLockArraysEXT, (GLint first, GLsizei count), (first, count))
GL_EXTENSION_ENTRY(void, glUnlockArraysEXT, (), ())
GL_EXTENSION_ENTRY(void, glColorTableEXT,
                   (GLenum target, GLenum internalFormat, GLsizei width, GLenum format, GLenum type,
                    const GLvoid* table),
                   (target, internalFormat, width, format, type, table))
GL_EXTENSION_ENTRY(void, glPointParameterfEXT, (GLenum pname, GLfloat param), (pname, param))
GL_EXTENSION_ENTRY(void, glPointParameterfvEXT, (GLenum pname, const GLfloat* params), (pname, params))
GL_EXTENSION_ENTRY(void, glColorPointerEXT,
                   (GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer),
                   (size, type, stride, count, pointer))
GL_EXTENSION_ENTRY(void, glNormalPointerEXT, (GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer),
                   (type, stride, count, pointer))
GL_EXTENSION_ENTRY(void, glTexCoordPointerEXT,
                   (GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer),
                   (size, type, stride, count, pointer))
GL_EXTENSION_ENTRY(void, glVertexPointerEXT,
                   (GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid* pointer),
                   (size, type, stride, count, pointer))
GL_EXTENSION_ENTRY(void, glArrayElementEXT, (GLint i), (i))
GL_EXTENSION_ENTRY(void, glDrawArraysEXT, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
GL_EXTENSION_ENTRY(void, glVertexWeightfEXT, (GLfloat weight), (weight))
GL_EXTENSION_ENTRY(void, glVertexWeightfvEXT, (const GLfloat* weight), (weight))
GL_EXTENSION_ENTRY(void, glVertexWeightPointerEXT, (GLint size, GLenum type, GLsizei stride, const GLvoid* pointer),
                   (size, type, stride, pointer))
GL_EXTENSION_ENTRY(void, glXSwapIntervalEXT, (Display * display, GLXDrawable drawable, int interval),
                   (display, drawable, interval))
GL_EXTENSION_ENTRY(void, glXQueryDrawable, (Display * display, GLXDrawable drawable, int attribute,
                                            unsigned int* value),
                   (display, drawable, attribute, value))
GL_EXTENSION_ENTRY(int, glXSwapIntervalMESA, (unsigned int interval), (interval))
GL_EXTENSION_ENTRY(int, glXGetSwapIntervalMESA, (), ())
#endif
