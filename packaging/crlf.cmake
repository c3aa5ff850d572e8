# Writes a text file with the line ends that Windows' editors expect, a carriage return before each
# line feed, for the .zip of the Windows build.
#
#   cmake -DSOURCE=file -DTARGET=file.txt -P crlf.cmake
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${TARGET}" "${text}")
