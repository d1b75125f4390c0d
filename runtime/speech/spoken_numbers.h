// Numbers, the time of day and dates, spoken from short recordings of their words
// ("_um", "_duzento", "_horas", "_Janeiro" in the letters folder), joined into one sound.
#pragma once

#include <string>
#include <string_view>

// The number in Brazilian Portuguese words, separated by single spaces (Windows-1252).
std::string NumberWords(long long number);
// The recording that says one word: "_" and the word without its nasal tildes, cut to
// eight characters ("duzentos" is "_duzento"; "segundos", which would meet "segundo", is
// "_segunds").
std::string WordRecordingName(std::string_view word);
// Plays the recordings of the words as one sound; with `feminine`, a last "um" or "dois"
// is said "uma" or "duas".
void SpeakWords(std::string_view words, bool feminine);
void SpeakTime(int hour, int minute);
// A length of time as Portuguese says it: "1 hora, 2 minutos e 5 segundos", "1 minuto",
// "0 segundos" (hours, minutes and seconds that are 0 are left out).
std::string DurationText(int seconds);
// Says DurationText from the word recordings ("_uma", "_hora", "_e", "_segunds").
void SpeakDuration(int seconds);
void SpeakDate(int day, int month, int year);
void SpeakCurrentTime();
void SpeakCurrentDate();
// 0 = Sunday.
int WeekdayOf(int day, int month, int year);
