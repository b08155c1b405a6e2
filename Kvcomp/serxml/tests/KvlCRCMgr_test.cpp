/*
 * Checks CRC-32 as a running register: StartCRC or UpdateCRC feeds bytes in, and FinishCRC turns
 * the register into the final value.
 */
#include "KvlCRCMgr.h"

#include <gtest/gtest.h>

TEST(KvlCRCMgr, StandardCheckValues)
{
    const KvlCRCMgr& crc = KvlCRCMgr::Instance();
    // UpdateCRC takes the register explicitly; StartCRC begins from all ones itself.
    EXPECT_EQ(0xCBF43926ul, crc.FinishCRC(crc.UpdateCRC(0xFFFFFFFFul, "123456789", 9)));
    EXPECT_EQ(0x352441C2ul, crc.FinishCRC(crc.StartCRC("abc", 3)));
    // Computed in steps, the register is the same as in one go.
    EXPECT_EQ(crc.StartCRC("123456789", 9), crc.UpdateCRC(crc.StartCRC("1234", 4), "56789", 5));
}

TEST(KvlCRCMgr, EmptyAndNegativeLengthsLeaveTheRegister)
{
    const KvlCRCMgr& crc = KvlCRCMgr::Instance();
    EXPECT_EQ(0xFFFFFFFFul, crc.StartCRC("x", 0));
    EXPECT_EQ(0x12345678ul, crc.UpdateCRC(0x12345678ul, "x", 0));
    EXPECT_EQ(0x12345678ul, crc.UpdateCRC(0x12345678ul, "x", -5));
    // Finishing inverts the bits, so an all-ones register gives zero.
    EXPECT_EQ(0u, crc.FinishCRC(0xFFFFFFFFul));
    EXPECT_EQ(&crc, &KvlCRCMgr::Instance());
}
