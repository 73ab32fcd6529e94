/*
 * Builds the terms of service, the privacy policy and the library notices as plain strings. The
 * first two join a fixed body to a closing contact section that carries the address given by the
 * caller; the third is fixed throughout. Nothing is cached or shared, so each call returns a new
 * string. The literals contain characters outside ASCII, such as the bullets, so the file's
 * encoding must be kept when it is edited.
 */
#include "core/screens/settings/legal_texts.h"

namespace quellix {

namespace {

// Gives both documents the same closing wording. The question must bring its own comma, since only
// a space follows it: 9 with "For privacy questions," gives the heading "9. Contact" and below it
// "For privacy questions, write to us at", the address and a full stop.
std::string contactSection(int number, std::string_view question, std::string_view supportEmail) {
  // The views are copied into std::string because operator+ does not join a string and a
  // string_view before C++26.
  return std::to_string(number) + ". Contact\n" + std::string(question) + " write to us at " +
         std::string(supportEmail) + ".";
}

}  // namespace

// The address is copied into the result, so the view has to be valid only during the call.
std::string termsOfServiceText(std::string_view supportEmail) {
  // Adjacent literals are joined with nothing between them: a line ends only where \n is written,
  // and a sentence split over two literals needs its space before the closing quote, as after "It
  // manages". The section numbers are typed by hand, so a new section means renumbering those
  // after it and the number passed to contactSection. The date at the top is plain text as well
  // and does not follow edits.
  std::string text =
      "Last updated: April 2026\n"
      "\n"
      "Welcome to Quellix Ledger. By using the application you accept these terms.\n"
      "\n"
      "1. What Quellix Ledger Does\n"
      "Quellix Ledger is an offline-first accounting application for small and medium businesses. It manages "
      "inventory, vendors, invoicing, ledger entries and reports.\n"
      "\n"
      "2. Your Account\n"
      "• You need an e-mail account to sign up.\n"
      "• You are responsible for keeping your login credentials safe.\n"
      "\n"
      "3. Your Data\n"
      "• All business data is stored locally on your device first.\n"
      "• We do not access, read or share your business data automatically.\n"
      "• You own all the data you enter.\n"
      "\n"
      "4. Security Features\n"
      "• A PIN lock protects the application on your device.\n"
      "• Recovery codes are provided in case you forget your PIN.\n"
      "• Keeping your recovery code safe is your responsibility.\n"
      "\n"
      "5. Acceptable Use\n"
      "• Use the application for lawful business purposes only.\n"
      "• Do not reverse-engineer, tamper with or misuse the application.\n"
      "• Do not store illegal or harmful content with it.\n"
      "\n"
      "6. Limitation of Liability\n"
      "• The application is provided \"as is\", without warranty of any kind.\n"
      "• We are not responsible for data lost through device failure, accidental deletion or misuse.\n"
      "• Keep your own backups of important data.\n"
      "\n"
      "7. Changes to These Terms\n"
      "We may change these terms. Continuing to use the application means you accept the changed terms.\n"
      "\n";
  // The body ends with an empty line, which sets the contact heading apart, and 8 continues its
  // numbering.
  return text + contactSection(8, "For questions about these terms,", supportEmail);
}

// Section 6 of this text refers to the support address "below", so the contact section has to come
// after it.
std::string privacyPolicyText(std::string_view supportEmail) {
  // Figures such as the 3 recent backups are written into the text and not taken from a constant,
  // so a change to the program's behaviour needs a matching edit here.
  std::string text =
      "Last updated: April 2026\n"
      "\n"
      "This policy explains what data Quellix Ledger collects and how it is handled.\n"
      "\n"
      "1. Data We Collect\n"
      "• Account information: your e-mail address and name when you sign up.\n"
      "• Business data: your inventory, vendor, customer, invoice and accounting records.\n"
      "• Application preferences: theme, language and notification settings.\n"
      "\n"
      "2. How Your Data is Stored\n"
      "• Local-first: all business data is kept in a local database on your device, which is the primary "
      "source of truth.\n"
      "• Cloud backups: snapshots of your data are uploaded to secure cloud storage; up to 3 recent backups are "
      "kept per account.\n"
      "\n"
      "3. Data We Do NOT Collect\n"
      "• No location tracking.\n"
      "• No analytics or usage tracking.\n"
      "• No selling or sharing of your data with third parties.\n"
      "• We do not read your business records.\n"
      "\n"
      "4. Authentication\n"
      "• Sign-in runs through the hosted backend's authentication service.\n"
      "• Passwords are never stored in plain text.\n"
      "• With Google or Microsoft sign-in we receive only your name, e-mail address and profile picture from "
      "those services.\n"
      "\n"
      "5. Security\n"
      "• A PIN lock is available.\n"
      "• PINs are hashed locally and never transmitted.\n"
      "• Cloud data lies in isolated, user-specific storage.\n"
      "\n"
      "6. Data Deletion\n"
      "• You can delete all local data with the secure sign-out.\n"
      "• Cloud backups are tied to your account; deleting the account removes access to them.\n"
      "• To request complete deletion, contact the support address below.\n"
      "\n"
      "7. Children's Privacy\n"
      "The application is not intended for children under 13, and we do not knowingly collect data from "
      "children.\n"
      "\n"
      "8. Changes to This Policy\n"
      "We may update this policy from time to time; please review it periodically.\n"
      "\n";
  // 9 is one more than the last section number in the body above.
  return text + contactSection(9, "For privacy questions,", supportEmail);
}

// Takes no address because the notices have no contact section. The list is kept by hand: adding,
// dropping or replacing a library means editing its entry here.
std::string libraryNoticesText() {
  // An entry split over several literals has its bullet only in the first and its \n only in the
  // last. The text holds "<package>" in angle brackets, so it needs a plain-text view; a rich-text
  // one would take that for a tag.
  return "Quellix Ledger is built with the following software. Our thanks to their authors.\n"
         "\n"
         "• Qt 6 — Copyright (C) The Qt Company Ltd. and other contributors. Used under the GNU Lesser General "
         "Public License version 3 (LGPL-3.0); you may replace the Qt libraries the program runs with.\n"
         "• SQLite — dedicated to the public domain by its authors.\n"
         "• OpenSSL 3 — Copyright (c) 1998-2024 The OpenSSL Project Authors. Apache License 2.0.\n"
         "• JSON for Modern C++ (nlohmann-json) — Copyright (c) 2013-2022 Niels Lohmann. MIT License.\n"
         "• curl (libcurl) — Copyright (c) 1996-2024 Daniel Stenberg and many contributors. curl License "
         "(MIT/X derivative).\n"
         "• ICU — Copyright (c) 2016 and later Unicode, Inc. and others. Unicode License (ICU License).\n"
         "• libxlsxwriter — Copyright (c) 2014-2024 John McNamara. BSD 2-Clause License.\n"
         "• libzip — Copyright (c) 1999-2024 Dieter Baron and Thomas Klausner. BSD 3-Clause License.\n"
         "• pugixml — Copyright (c) 2006-2024 Arseny Kapoulkine. MIT License.\n"
         "• Inter typeface — Copyright (c) 2016 The Inter Project Authors. SIL Open Font License 1.1; full text "
         "below.\n"
         "• Lucide icons — Copyright (c) Lucide Icons and Contributors (ISC License), partly derived from Feather "
         "(Copyright (c) 2013 Cole Bemis, MIT License); full text below.\n"
         "\n"
         "The full licence texts of the libraries are installed with them (on Debian under "
         "/usr/share/doc/<package>/copyright) and are published by their projects.";
}

}  // namespace quellix
