// The settings record in its files: config.ini for the global values and one
// profile file per profile in config/. Every operation keeps the designed key
// names, order and encodings; one load or save touches each file once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/settings_record.h"
#include "platform/file_lock.h"
#include "platform/ini_file.h"

namespace mt {

class PointerSettingsStore;  // common/pointer_settings.h

// One key of a profile file: its kind and the field it fills. The table
// drives the reader, the writer and the value checker of the session bus
// (common/profile_values.h), so a key added here reaches all three.
enum class ProfileFieldKind { ProfileName, GameFile, Int32, Byte, Button };

struct ProfileField {
  std::u16string key;   // as the file spells it: "PollingRate", "CpiLevel_X2", "MacroKeyInfo15"
  ProfileFieldKind kind;
  std::size_t offset;   // in ProfileRecord
  std::u16string array; // "CpiLevel_X" for the elements of an array, "" otherwise
  int index = -1;       // the element's index in its array, -1 otherwise
};

// Every key of a profile file in the order the writer writes them.
const std::vector<ProfileField>& profile_fields();

// The program folder: the folder of the running executable, ending in "/";
// "" when it cannot be determined (paths are then relative to the current
// directory).
std::string program_folder();

// Paths inside a program folder.
std::string config_ini_path(const std::string& folder);           // "config.ini"
std::string profile_file_path(const std::string& folder, int p);  // "config/Default<p>.gmp"
std::string config_dir_path(const std::string& folder);           // "config/"
// Creates config/ in the folder when missing; false when it is not there afterwards.
bool make_config_dir(const std::string& folder);

// Monitor, Option and the on-screen display all rewrite config.ini, and two
// of them the profile files and sequence.dat. Every write below holds the
// settings lock ("config.lock" in the settings folder) while it reads the
// file again, changes only its own keys and replaces the file, so the last
// writer wins per key and no program drops what another has just written.
// The lock is not recursive: take it only around code that does not write
// through these functions. When it cannot be had (a holder that keeps it
// past the wait, a lock file that cannot be made) the write goes ahead
// without it, as atomic as ever.
std::string settings_lock_path(const std::string& folder);  // "config.lock"
platform::FileLock lock_settings(const std::string& folder);
// A read-modify-write of config.ini under the lock: `edit` sees the file as
// it is now and sets its own keys. False when the file exists but cannot be
// read (it is then left alone) or could not be written.
bool update_config_ini(const std::string& folder, const std::function<void(platform::IniDocument&)>& edit);

// True when the folder holds config.ini or any of the five profile files:
// then the settings are the user's, to be loaded rather than replaced by the
// factory defaults (a missing file among them loads as load_settings says).
bool any_settings_file(const std::string& folder);

// Fills the record from config.ini and the five profile files (no CurrentProfile
// key: profile 1, index 0); a profile file
// that does not open gets the factory values; with 0 <= CurrentProfile <= 4 the
// system pointer settings are read back into the current profile
// (pointer == nullptr skips that). Returns 1.
int load_settings(SettingsRecord& record, const std::string& folder, PointerSettingsStore* pointer);
// Writes the current profile's pointer settings, config.ini and the five
// profile files (creating config/ when needed). Returns 1, or 0 when a file
// could not be written (each file is replaced atomically, so a failed one
// keeps its old contents; a file that already holds what it would get is left
// alone). pointer == nullptr skips the registry.
int save_settings(const SettingsRecord& record, const std::string& folder, PointerSettingsStore* pointer);

// One profile file <-> one profile record. read_profile_file returns false when
// the file does not open (the profile is then untouched). write_profile_file
// rewrites the keys into the existing file, keeping lines it does not know
// (under the settings lock when the file is in a settings folder's config/);
// false when the file could not be written.
bool read_profile_file(ProfileRecord& profile, const std::string& path);
bool write_profile_file(const ProfileRecord& profile, const std::string& path);

// "FileName" / "Profile<number>" = title.
void write_export_title(const std::string& folder, int number, const std::u16string& title);
// "HidAccessCode" / "Code": the low 32 bits of the time in seconds, then 12 zero bytes.
void write_access_stamp(const std::string& folder, uint32_t now_seconds);
// "Setting" / "FWVersion", default 100.
int read_firmware_version(const std::string& folder);

// "Setting" / "Device": what Monitor last wrote of the mouse (1 found, 0 gone);
// -1 when the key is missing.
int read_device_state(const std::string& folder);

// Monitor only.
void write_current_profile(const std::string& folder, int index);
void write_device_state(const std::string& folder, int state);
// "OSDSetting" / "config" into a 648-byte buffer; false (buffer untouched) when missing or corrupt.
bool read_osd_settings(const std::string& folder, uint8_t (&osd)[648]);

// Our own keys of config.ini, one table for the reader and the writer (and
// any checker of a value to be stored): each an integer within its range,
// the fallback when it is missing or out of range.
struct ConfigKey {
  std::u16string section;
  std::u16string key;
  int min, max, fallback;
  bool holds(long long v) const { return v >= min && v <= max; }
};
// [ProgramWatch] ReturnWhenUnbound (0 off, 1 on) and ReturnProfile (1..5).
const ConfigKey& return_when_unbound_key();
const ConfigKey& return_profile_key();

// "When no bound program is in front, return to profile N": Monitor's program
// watch goes back to `profile` (0-4) on leaving a bound program's window.
// Off keeps the profile, as the watch always did.
struct ReturnToProfile {
  bool on = false;
  int profile = 0;
  bool operator==(const ReturnToProfile&) const = default;
};
// A missing or damaged key reads as its fallback: off, profile 1.
ReturnToProfile read_return_to_profile(const std::string& folder);
// False when config.ini could not be written (or exists and cannot be read).
bool write_return_to_profile(const std::string& folder, const ReturnToProfile& setting);

// Export: replaces the chosen file with profile n alone, records its title and
// rewrites profile file n. Import: reads the chosen file into profile n and
// marks its 16 buttons changed; false (nothing changed) when it does not open.
bool export_profile(const SettingsRecord& record, int n, const std::string& folder,
                    const std::string& chosen_path);
bool import_profile(SettingsRecord& record, int n, const std::string& chosen_path);

// Import as the settings window offers it to the user: only a whole profile
// file is taken, one that holds every key the writer writes, each readable
// (numbers as numbers, the 16 button structures with their checksums). A file
// cut short, or one that is no profile file, would otherwise fill the profile
// with -1s and cleared buttons and send that to the mouse; it changes nothing.
enum class ProfileImport { imported, unreadable, not_whole };
ProfileImport import_whole_profile(SettingsRecord& record, int n, const std::string& chosen_path);

}  // namespace mt
