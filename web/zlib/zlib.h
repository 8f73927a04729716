/* The few zlib interfaces the PNG codec uses, for the browser build, where no zlib is at hand:
   inflating is done by web/zlib/Inflate.cpp; compressing is not needed there and fails. */
#ifndef TF_WEB_ZLIB_H
#define TF_WEB_ZLIB_H
#ifdef __cplusplus
extern "C" {
#endif
typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef struct z_stream_s {
    Bytef* next_in;
    uInt avail_in;
    Bytef* next_out;
    uInt avail_out;
    void* state;
} z_stream;
#define Z_OK 0
#define Z_STREAM_END 1
#define Z_STREAM_ERROR (-2)
#define Z_DATA_ERROR (-3)
#define Z_BUF_ERROR (-5)
#define Z_NO_FLUSH 0
#define Z_FINISH 4
#define Z_DEFLATED 8
#define Z_DEFAULT_COMPRESSION (-1)
#define Z_DEFAULT_STRATEGY 0
int inflateInit2(z_stream* z, int windowBits);
int inflate(z_stream* z, int flush);
int inflateEnd(z_stream* z);
int deflateInit2(z_stream* z, int level, int method, int windowBits, int memLevel, int strategy);
int deflate(z_stream* z, int flush);
int deflateEnd(z_stream* z);
int deflateInit(z_stream* z, int level);
uLong deflateBound(z_stream* z, uLong sourceLen);
uLong crc32(uLong crc, const Bytef* buf, uInt len);
#ifdef __cplusplus
}
#endif
#endif
