<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>DeviceInfo</name>
    <message>
        <source>Setting failed: the device is busy (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: %1 is already in use (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Password may hold only plain ASCII letters, digits and signs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Password is too long (at most 8 characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Account may hold only plain ASCII letters, digits and signs</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Account is too long (at most 8 characters)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: no device can use this default gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: the default gateway is outside the device's subnet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Subnet mask is not correct (ones, then zeros, with room for devices)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: the IP address is the subnet's network or broadcast address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: no device can use this IP address (0.0.0.0, broadcast, loopback or multicast)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting failed: the device refused the %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>device name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>serial number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>network settings</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Device name is too long (at most 30 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Serial number is too long (at most 16 bytes)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Account</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Assign</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close Page</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Firmware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DeviceInfo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: Default gateway is not correct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: IP address is not correct</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Reset failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Reset success</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Factory Set</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Generate Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC Generation</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Manual</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Parameter Files (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Password</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Physical Address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferred DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Reset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save succes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting success, please re-search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save parameter</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>DeviceModel</name>
    <message>
        <source>Upgraded, but not seen back after its reboot: check it by hand</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Type</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not activated: check it and choose &quot;Activate checked devices&quot; (right click) to give it its own password</source>
        <translation>Not activated: check it and choose &quot;Activate checked devices&quot; (right click) to give it its own password</translation>
    </message>
    <message>
        <source>Still on the universal password: anyone on the network can log in to it</source>
        <translation>Still on the universal password: anyone on the network can log in to it</translation>
    </message>
    <message>
        <source>%1 (%2 devices)</source>
        <translation>%1 (%2 devices)</translation>
    </message>
</context>
<context>
    <name>DeviceRowDelegate</name>
    <message>
        <source>%1%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rebooting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Checking</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>Vantari</name>
    <message>
        <source>The file is not a parameter text (it holds bytes that are not text). Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is too large to be a device's parameters. Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file holds more than the %1 bytes of parameters a device keeps. Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file is empty: importing it would wipe the devices' parameters. Nothing was sent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to connect to camera</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fireware Files (*.bin)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please select one device </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update failed !!!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update success </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Update success but reboot failed </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrate Device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>information</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>open file error</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>save Fireware</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Activate checked devices...</source>
        <translation>Activate checked devices...</translation>
    </message>
    <message>
        <source>Control password...</source>
        <translation>Control password...</translation>
    </message>
    <message>
        <source>Check the devices to activate: they are marked with a blue sign.</source>
        <translation>Check the devices to activate: they are marked with a blue sign.</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) will get this control password. It is sent sealed for each device alone and kept in the system&apos;s credential store.</source>
        <translation>
            <numerusform>%n device(s) will get this control password. It is sent sealed for each device alone and kept in the system&apos;s credential store.</numerusform>
            <numerusform>%n device(s) will get this control password. It is sent sealed for each device alone and kept in the system&apos;s credential store.</numerusform>
        </translation>
    </message>
    <message>
        <source>The system&apos;s credential store did not keep the password (%1): give it again with &quot;Control password...&quot; after a restart.</source>
        <translation>The system&apos;s credential store did not keep the password (%1): give it again with &quot;Control password...&quot; after a restart.</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) activated with their own password.</source>
        <translation>
            <numerusform>%n device(s) activated with their own password.</numerusform>
            <numerusform>%n device(s) activated with their own password.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 device(s) activated; not activated:</source>
        <translation>%1 device(s) activated; not activated:</translation>
    </message>
    <message>
        <source>The control password of this site&apos;s activated devices. It is kept in the system&apos;s credential store.</source>
        <translation>The control password of this site&apos;s activated devices. It is kept in the system&apos;s credential store.</translation>
    </message>
    <message>
        <source>The device is not activated: check it and choose &quot;Activate checked devices...&quot; (right click).</source>
        <translation>The device is not activated: check it and choose &quot;Activate checked devices...&quot; (right click).</translation>
    </message>
    <message>
        <source>The device refused the login: give its control password with &quot;Control password...&quot; (right click).</source>
        <translation>The device refused the login: give its control password with &quot;Control password...&quot; (right click).</translation>
    </message>
    <message>
        <source>Assign addresses...</source>
        <translation>Assign addresses...</translation>
    </message>
    <message>
        <source>Ranges...</source>
        <translation>Ranges...</translation>
    </message>
    <message numerus="yes">
        <source>+ %n range(s)</source>
        <translation>
            <numerusform>+ %n range(s)</numerusform>
            <numerusform>+ %n range(s)</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 addresses asked</source>
        <translation>%1 of %2 addresses asked</translation>
    </message>
    <message>
        <source>Save inventory...</source>
        <translation>Save inventory...</translation>
    </message>
    <message>
        <source>Save inventory</source>
        <translation>Save inventory</translation>
    </message>
    <message>
        <source>JSON (*.json);;CSV (*.csv)</source>
        <translation>JSON (*.json);;CSV (*.csv)</translation>
    </message>
    <message>
        <source>Inventory of %1 device(s) saved to %2.</source>
        <translation>Inventory of %1 device(s) saved to %2.</translation>
    </message>
    <message>
        <source>The inventory could not be saved to %1: %2</source>
        <translation>The inventory could not be saved to %1: %2</translation>
    </message>
    <message>
        <source>%1 device(s) could not be read: their rows hold what the search gave.</source>
        <translation>%1 device(s) could not be read: their rows hold what the search gave.</translation>
    </message>
</context>
<context>
    <name>VantariClass</name>
    <message>
        <source>(Product Version)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Devices</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Fail:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Profile</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Language</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Onvif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Vantari</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>backup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>v1.0.15</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SearchReport</name>
    <message>
        <source>Nothing answered: check that the devices are powered and on the network of %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Windows treats the network of %1 as Public, and its firewall may be blocking the devices' answers. Allow Vantari through Windows Defender Firewall on public networks (Control Panel, Windows Defender Firewall, Allow an app through the firewall), or make this network Private (Settings, Network &amp; Internet, the connection's properties).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close the program that holds the port, or pick another address, and search again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No device found from %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The search from %1 may have missed devices.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Private search</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>WS-Discovery</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: could not listen: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Range search: %n address(es) asked, %1 device(s) answered.</source>
        <translation>
            <numerusform>Range search: %n address(es) asked, %1 device(s) answered.</numerusform>
            <numerusform>Range search: %n address(es) asked, %1 device(s) answered.</numerusform>
        </translation>
    </message>
    <message>
        <source>Range search: could not send its probes: %1</source>
        <translation>Range search: could not send its probes: %1</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Activate devices</source>
        <translation>Activate devices</translation>
    </message>
    <message>
        <source>Control password</source>
        <translation>Control password</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Again:</source>
        <translation>Again:</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>The two passwords differ.</translation>
    </message>
    <message>
        <source>Type the password.</source>
        <translation>Type the password.</translation>
    </message>
</context>
<context>
    <name>PasswordRules</name>
    <message>
        <source>The password must have 8 to 32 characters.</source>
        <translation>The password must have 8 to 32 characters.</translation>
    </message>
    <message>
        <source>The password may only hold letters A-Z and a-z, digits, spaces and the signs of an English keyboard.</source>
        <translation>The password may only hold letters A-Z and a-z, digits, spaces and the signs of an English keyboard.</translation>
    </message>
    <message>
        <source>The password must mix at least three of: upper-case letters, lower-case letters, digits, other signs.</source>
        <translation>The password must mix at least three of: upper-case letters, lower-case letters, digits, other signs.</translation>
    </message>
    <message>
        <source>The universal password cannot be a device&apos;s own password.</source>
        <translation>The universal password cannot be a device&apos;s own password.</translation>
    </message>
    <message>
        <source>The password must not contain the user name &quot;admin&quot;.</source>
        <translation>The password must not contain the user name &quot;admin&quot;.</translation>
    </message>
    <message>
        <source>8 to 32 characters (letters, digits, signs), at least three of upper case, lower case, digits and signs; not the universal password, not containing &quot;admin&quot;.</source>
        <translation>8 to 32 characters (letters, digits, signs), at least three of upper case, lower case, digits and signs; not the universal password, not containing &quot;admin&quot;.</translation>
    </message>
</context>
<context>
    <name>AssignDialog</name>
    <message>
        <source>Assign addresses</source>
        <translation>Assign addresses</translation>
    </message>
    <message>
        <source>the adapter&apos;s</source>
        <translation>the adapter&apos;s</translation>
    </message>
    <message>
        <source>each device&apos;s own</source>
        <translation>each device&apos;s own</translation>
    </message>
    <message>
        <source>First address:</source>
        <translation>First address:</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>Subnet mask:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Gateway:</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>New address</source>
        <translation>New address</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>Mask</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plan</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>Assign</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) answer from %1. Each gets an address of its own, by its MAC; addresses where anything answers are skipped.</source>
        <translation>
            <numerusform>%n device(s) answer from %1. Each gets an address of its own, by its MAC; addresses where anything answers are skipped.</numerusform>
            <numerusform>%n device(s) answer from %1. Each gets an address of its own, by its MAC; addresses where anything answers are skipped.</numerusform>
        </translation>
    </message>
    <message>
        <source>Planning: asking every candidate address...</source>
        <translation>Planning: asking every candidate address...</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) skipped: something answers there.</source>
        <translation>
            <numerusform>%n address(es) skipped: something answers there.</numerusform>
            <numerusform>%n address(es) skipped: something answers there.</numerusform>
        </translation>
    </message>
    <message>
        <source>No plan: %1</source>
        <translation>No plan: %1</translation>
    </message>
    <message>
        <source>Assigning...</source>
        <translation>Assigning...</translation>
    </message>
    <message>
        <source>%1 of %2 device(s) answer at their new address.</source>
        <translation>%1 of %2 device(s) answer at their new address.</translation>
    </message>
    <message>
        <source>assigned</source>
        <translation>assigned</translation>
    </message>
    <message>
        <source>took the address; looking for it there...</source>
        <translation>took the address; looking for it there...</translation>
    </message>
    <message>
        <source>took the address, but not seen there: check it by hand</source>
        <translation>took the address, but not seen there: check it by hand</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>no answer</translation>
    </message>
    <message>
        <source>refused: wrong control password</source>
        <translation>refused: wrong control password</translation>
    </message>
    <message>
        <source>no control password known: give it with &quot;Control password...&quot;</source>
        <translation>no control password known: give it with &quot;Control password...&quot;</translation>
    </message>
</context>
<context>
    <name>RangeDialog</name>
    <message>
        <source>Search ranges</source>
        <translation>Search ranges</translation>
    </message>
    <message>
        <source>Devices behind a router are not found by the multicast searches. Each address of these ranges is also asked, from the chosen address. One range per line: 198.18.21.0/24 or 198.18.21.10-198.18.21.50, at most %1 addresses in all.</source>
        <translation>Devices behind a router are not found by the multicast searches. Each address of these ranges is also asked, from the chosen address. One range per line: 198.18.21.0/24 or 198.18.21.10-198.18.21.50, at most %1 addresses in all.</translation>
    </message>
    <message>
        <source>No range: the search stays on the local network.</source>
        <translation>No range: the search stays on the local network.</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) will be asked.</source>
        <translation>
            <numerusform>%n address(es) will be asked.</numerusform>
            <numerusform>%n address(es) will be asked.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AddressRange</name>
    <message>
        <source>%1: not a range (write 198.18.21.0/24 or 198.18.21.10-198.18.21.50)</source>
        <translation>%1: not a range (write 198.18.21.0/24 or 198.18.21.10-198.18.21.50)</translation>
    </message>
    <message>
        <source>%1: too many addresses: a range may be a /16 at most (at most %2 addresses in all)</source>
        <translation>%1: too many addresses: a range may be a /16 at most (at most %2 addresses in all)</translation>
    </message>
    <message>
        <source>%1: the prefix must be from 16 to 32</source>
        <translation>%1: the prefix must be from 16 to 32</translation>
    </message>
    <message>
        <source>%1: reversed: the first address comes after the last</source>
        <translation>%1: reversed: the first address comes after the last</translation>
    </message>
    <message>
        <source>%1: too many addresses (at most %2 in all)</source>
        <translation>%1: too many addresses (at most %2 in all)</translation>
    </message>
    <message>
        <source>%1: holds addresses no device can have (loopback, multicast or broadcast)</source>
        <translation>%1: holds addresses no device can have (loopback, multicast or broadcast)</translation>
    </message>
    <message>
        <source>%1 addresses in all: at most %2 may be searched at once</source>
        <translation>%1 addresses in all: at most %2 may be searched at once</translation>
    </message>
</context>
</TS>
