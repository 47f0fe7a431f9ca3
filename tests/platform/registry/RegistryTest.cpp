/*
 * Checks the Windows-style registry calls and the text form in which keys and values are kept. The
 * Registry tests set up a TempDeviceRoot before they touch a key, and the calls save to the
 * .registry file in it; one test edits that file while a key is open and reads the change through
 * the same handle. The RegistryStore test needs no device root, since it passes text between
 * Serialize and Parse in memory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryStore.h"
#include "tests/support/TempDeviceRoot.h"

namespace nubrio::platform {
namespace {

constexpr LONG kOk = static_cast<LONG>(ERROR_SUCCESS);

// Reports a failed call with EXPECT_EQ, because ASSERT_EQ cannot be used in a function that
// returns a value. The caller closes the key it gets.
HKEY Create(HKEY root, const char16_t* path, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExW(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, disposition), kOk);
  return key;
}

std::u16string QueryString(HKEY key, const char16_t* name) {
  DWORD type = 0;
  DWORD size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != kOk || type != REG_SZ) {
    return u"<none>";
  }
  std::vector<BYTE> data(size);
  EXPECT_EQ(RegQueryValueExW(key, name, nullptr, &type, data.data(), &size), kOk);
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data.data(), text.size() * 2);
  return text;
}

TEST(Registry, KeysAndValuesIgnoreCaseAndPersist) {
  test::TempDeviceRoot root;
  DWORD disposition = 0;
  HKEY keys = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell\\Keys", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  HKEY button = Create(keys, u"40C1");
  std::u16string name = u"Button 1";
  // The size is in bytes and takes in the terminator: (8 + 1) * 2 = 18, the figure the short read
  // below must report.
  ASSERT_EQ(RegSetValueExW(button, u"Name", 0, REG_SZ, reinterpret_cast<const BYTE*>(name.c_str()),
                           static_cast<DWORD>((name.size() + 1) * 2)),
            kOk);
  DWORD three = 3;
  ASSERT_EQ(RegSetValueExW(button, u"Length", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&three), 4), kOk);
  EXPECT_EQ(RegCloseKey(button), kOk);
  Create(HKEY_LOCAL_MACHINE, u"software\\microsoft\\shell\\keys\\40C2", &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

  HKEY reopened = nullptr;
  ASSERT_EQ(
      RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Software\\MICROSOFT\\Shell\\Keys\\40c1", 0, KEY_READ, &reopened),
      kOk);
  EXPECT_EQ(QueryString(reopened, u"NAME"), std::u16string(u"Button 1\0", 9));
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = 4;
  EXPECT_EQ(RegQueryValueExW(reopened, u"length", nullptr, &type, reinterpret_cast<BYTE*>(&value), &size),
            kOk);
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(value, 3u);
  // Two bytes cannot hold the name, so the call fails and sets size to the bytes needed.
  BYTE tiny[2];
  size = 2;
  EXPECT_EQ(RegQueryValueExW(reopened, u"Name", nullptr, nullptr, tiny, &size),
            static_cast<LONG>(ERROR_MORE_DATA));
  EXPECT_EQ(size, 18u);

  WCHAR child[20];
  DWORD length = 20;
  // Finding 40C2 as the second child shows that the path in lower case led to the existing keys
  // and not to a second tree.
  EXPECT_EQ(RegEnumKeyExW(keys, 1, child, &length, nullptr, nullptr, nullptr, nullptr), kOk);
  EXPECT_EQ(std::u16string(child, length), u"40C2");
  // The length is the buffer's room on entry and the name's length on return, now 4, so it is set
  // again before the next call.
  length = 20;
  EXPECT_EQ(RegEnumKeyExW(keys, 2, child, &length, nullptr, nullptr, nullptr, nullptr),
            static_cast<LONG>(ERROR_NO_MORE_ITEMS));

  // The file is the registry: clearing the cache by editing the file shows.
  std::vector<uint8_t> saved = test::ReadFileBytes(root / ".registry");
  std::string text(saved.begin(), saved.end());
  // Parent keys keep the spelling they were first created with, although a later call named them
  // in lower case.
  EXPECT_NE(
      text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys\\40C1]\n\"Name\"=sz:\"Button 1\"\n"
                "\"Length\"=dword:00000003\n"),
      std::string::npos);
  test::WriteFileText(root / ".registry",
                      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shell\\Keys\\40C1]\n"
                      "\"Name\"=sz:\"Other\"\n");
  EXPECT_EQ(QueryString(reopened, u"Name"), std::u16string(u"Other\0", 6));

  EXPECT_EQ(RegDeleteValueW(reopened, u"name"), kOk);
  EXPECT_EQ(RegDeleteValueW(reopened, u"name"), static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(RegCloseKey(reopened), kOk);
  EXPECT_EQ(RegCloseKey(reopened), static_cast<LONG>(ERROR_INVALID_HANDLE));
  // The key still has subkeys; deleting it takes them along, so Shell beneath it can no longer be
  // opened.
  EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft"), kOk);
  HKEY gone = nullptr;
  EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shell", 0, KEY_READ, &gone),
            static_cast<LONG>(ERROR_FILE_NOT_FOUND));
  RegCloseKey(keys);
}

TEST(Registry, EmptyStringValueHasSizeZero) {
  test::TempDeviceRoot root;
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Test");
  ASSERT_EQ(RegSetValueExW(key, u"Empty", 0, REG_SZ, nullptr, 0), kOk);
  DWORD type = 0;
  // Starts at a value other than 0, so that the 0 expected below must have been written by the
  // query.
  DWORD size = 99;
  EXPECT_EQ(RegQueryValueExW(key, u"Empty", nullptr, &type, nullptr, &size), kOk);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 0u);
  RegCloseKey(key);
}

// The registry file is made its owner's alone, and a save keeps the bits
// the user gave it since.
TEST(Registry, TheFileIsPrivateAndKeepsItsMode) {
  // The umask belongs to the whole process, so it is put back at the end. Under 022 a file created
  // with the usual 0666 would get 0644, which tells a deliberate 0600 apart from the default.
  const mode_t umaskWas = ::umask(022);
  test::TempDeviceRoot root;
  auto mode = [&root] {
    struct stat info {};
    // 0xFFFF stands for a failed stat; a mode masked with 07777 cannot equal it.
    return ::stat((root / ".registry").c_str(), &info) == 0 ? info.st_mode & 07777 : 0xFFFFu;
  };
  HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Test");
  DWORD one = 1;
  ASSERT_EQ(RegSetValueExW(key, u"One", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), kOk);
  EXPECT_EQ(mode(), 0600u);
  for (unsigned kept : {0640u, 0600u}) {
    std::filesystem::permissions(root / ".registry", static_cast<std::filesystem::perms>(kept));
    // A new value each round gives the call a real change to save.
    ++one;
    ASSERT_EQ(RegSetValueExW(key, u"One", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), 4), kOk);
    EXPECT_EQ(mode(), kept);
  }
  RegCloseKey(key);
  ::umask(umaskWas);
}

TEST(RegistryStore, RoundTripsEveryValueAndSkipsDamagedLines) {
  RegistryStore store;
  // The last argument true creates the keys that are missing; with false, as used below, Find only
  // looks.
  RegistryNode* node = store.Find(RegistryRoot::kCurrentUser, {u"A", u"B \"q\""}, true);
  node->SetValue(u"text", REG_SZ, {'h', 0, 'i', 0, 0, 0});
  // One byte is not a whole UTF-16 character, yet the odd length must survive the round trip. The
  // next name, with a backslash and a quote in it, tests the escaping.
  node->SetValue(u"odd", REG_SZ, {'x'});
  node->SetValue(u"quote\\\"", REG_BINARY, {1, 2, 0xFF});
  node->SetValue(u"", REG_DWORD, {1, 0, 0, 0x80});
  std::string text = store.Serialize();
  RegistryStore copy;
  copy.Parse(text);
  EXPECT_EQ(copy.Serialize(), text);
  RegistryNode* back = copy.Find(RegistryRoot::kCurrentUser, {u"a", u"b \"Q\""}, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->FindValue(u"ODD")->data, std::vector<uint8_t>{'x'});

  // In turn: an unknown root, a dword without hex digits, a string left open, a number too big for
  // a byte, and a header with no key name. Only "good", whose data is empty, is well formed, so it
  // must be the one value left in its key.
  copy.Parse(
      "[HKEY_NOWHERE\\x]\n\"a\"=sz:\"1\"\n[HKEY_USERS\\ok]\n\"bad\"=dword:xyz\n\"cut\"=sz:\"open\n"
      "\"hex\"=hex(3):1,2,300\n\"good\"=hex(0):\n[HKEY_USERS\\]\n");
  RegistryNode* ok = copy.Find(RegistryRoot::kUsers, {u"ok"}, false);
  ASSERT_NE(ok, nullptr);
  ASSERT_EQ(ok->values.size(), 1u);
  EXPECT_EQ(ok->values[0].name, u"good");
  EXPECT_TRUE(copy.Root(RegistryRoot::kClassesRoot).children.empty());
}

}  // namespace
}  // namespace nubrio::platform
