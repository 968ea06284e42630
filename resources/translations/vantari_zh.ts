<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>DeviceInfo</name>
    <message>
        <source>Setting failed: the device is busy (%1)</source>
        <translation>设置失败：设备正忙（%1）</translation>
    </message>
    <message>
        <source>Error: %1 is already in use (%2)</source>
        <translation>错误：%1 已被占用（%2）</translation>
    </message>
    <message>
        <source>Error: Password may hold only plain ASCII letters, digits and signs</source>
        <translation>错误：密码只能包含 ASCII 字母、数字和符号</translation>
    </message>
    <message>
        <source>Error: Password is too long (at most 8 characters)</source>
        <translation>错误：密码过长（最多 8 个字符）</translation>
    </message>
    <message>
        <source>Error: Account may hold only plain ASCII letters, digits and signs</source>
        <translation>错误：账户只能包含 ASCII 字母、数字和符号</translation>
    </message>
    <message>
        <source>Error: Account is too long (at most 8 characters)</source>
        <translation>错误：账户过长（最多 8 个字符）</translation>
    </message>
    <message>
        <source>Error: no device can use this default gateway</source>
        <translation>错误：设备无法使用此默认网关</translation>
    </message>
    <message>
        <source>Error: the default gateway is outside the device's subnet</source>
        <translation>错误：默认网关不在设备的子网内</translation>
    </message>
    <message>
        <source>Error: Subnet mask is not correct (ones, then zeros, with room for devices)</source>
        <translation>错误：子网掩码不正确（应为连续的 1 后接 0，并留有设备地址）</translation>
    </message>
    <message>
        <source>Error: the IP address is the subnet's network or broadcast address</source>
        <translation>错误：该 IP 地址是子网的网络地址或广播地址</translation>
    </message>
    <message>
        <source>Error: no device can use this IP address (0.0.0.0, broadcast, loopback or multicast)</source>
        <translation>错误：设备无法使用此 IP 地址（0.0.0.0、广播、回环或组播地址）</translation>
    </message>
    <message>
        <source>Setting failed: the device refused the %1</source>
        <translation>设置失败：设备拒绝了%1</translation>
    </message>
    <message>
        <source>, </source>
        <translation>、</translation>
    </message>
    <message>
        <source>account</source>
        <translation>账户</translation>
    </message>
    <message>
        <source>device name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>serial number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>network settings</source>
        <translation>网络设置</translation>
    </message>
    <message>
        <source>Error: Device name is too long (at most 30 bytes)</source>
        <translation>错误：设备名称过长（最多30字节）</translation>
    </message>
    <message>
        <source>Error: Serial number is too long (at most 16 bytes)</source>
        <translation>错误：序列号过长（最多16字节）</translation>
    </message>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>配置方式</translation>
    </message>
    <message>
        <source>Close Page</source>
        <translation>关闭页面</translation>
    </message>
    <message>
        <source>DHCP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Device Firmware</source>
        <translation>软件版本</translation>
    </message>
    <message>
        <source>Device Name</source>
        <translation>设备名称</translation>
    </message>
    <message>
        <source>DeviceInfo</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Error: Default gateway is not correct</source>
        <translation>错误：默认网关格式不正确</translation>
    </message>
    <message>
        <source>Error: IP address is not correct</source>
        <translation>错误：IP地址格式不正确</translation>
    </message>
    <message>
        <source>Factory Reset failed</source>
        <translation>恢复出厂设置失败</translation>
    </message>
    <message>
        <source>Factory Reset success</source>
        <translation>恢复出厂设置成功</translation>
    </message>
    <message>
        <source>Factory Set</source>
        <translation>出厂设置</translation>
    </message>
    <message>
        <source>Gateway</source>
        <translation>默认网关</translation>
    </message>
    <message>
        <source>Generate Profile</source>
        <translation>生成配置文件</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP地址</translation>
    </message>
    <message>
        <source>MAC Generation</source>
        <translation>MAC生成</translation>
    </message>
    <message>
        <source>Manual</source>
        <translation>手动</translation>
    </message>
    <message>
        <source>Parameter Files (*.txt)</source>
        <translation>参数文件</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Physical Address</source>
        <translation>物理地址</translation>
    </message>
    <message>
        <source>Preferred DNS</source>
        <translation>首选DNS</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>重置</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save error</source>
        <translation>保存错误</translation>
    </message>
    <message>
        <source>Save succes</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Serial Number</source>
        <translation>序列号</translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Setting failed</source>
        <translation>设置失败</translation>
    </message>
    <message>
        <source>Setting success, please re-search</source>
        <translation>设置成功，请重新搜索</translation>
    </message>
    <message>
        <source>Subnet Mask</source>
        <translation>子网掩码</translation>
    </message>
    <message>
        <source>save parameter</source>
        <translation>保存参数</translation>
    </message>
</context>
<context>
    <name>DeviceModel</name>
    <message>
        <source>Upgraded, but not seen back after its reboot: check it by hand</source>
        <translation>已升级，但重启后未再应答：请手动检查</translation>
    </message>
    <message>
        <source>IP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>类型</translation>
    </message>
    <message>
        <source>Not activated: check it and choose &quot;Activate checked devices&quot; (right click) to give it its own password</source>
        <translation>未激活：勾选它，然后选择“激活选中的设备”（右键）为它设置自己的密码</translation>
    </message>
    <message>
        <source>Still on the universal password: anyone on the network can log in to it</source>
        <translation>仍在使用通用密码：网络上的任何人都能登录它</translation>
    </message>
    <message>
        <source>%1 (%2 devices)</source>
        <translation>%1（%2 台设备）</translation>
    </message>
</context>
<context>
    <name>DeviceRowDelegate</name>
    <message>
        <source>%1%</source>
        <translation>%1%</translation>
    </message>
    <message>
        <source>Rebooting</source>
        <translation>重启中</translation>
    </message>
    <message>
        <source>Checking</source>
        <translation>校验中</translation>
    </message>
</context>
<context>
    <name>Vantari</name>
    <message>
        <source>The file is not a parameter text (it holds bytes that are not text). Nothing was sent.</source>
        <translation>文件不是参数文本（含有非文本字节）。未发送任何内容。</translation>
    </message>
    <message>
        <source>The file is too large to be a device's parameters. Nothing was sent.</source>
        <translation>文件过大，不是设备的参数文件。未发送任何内容。</translation>
    </message>
    <message>
        <source>The file holds more than the %1 bytes of parameters a device keeps. Nothing was sent.</source>
        <translation>文件内容超过设备可保存的 %1 字节参数。未发送任何内容。</translation>
    </message>
    <message>
        <source>The file is empty: importing it would wipe the devices' parameters. Nothing was sent.</source>
        <translation>文件为空：导入它会清除设备的参数。未发送任何内容。</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) took the image but were not seen back after the reboot: check them by hand (amber rows).</source>
        <translation>
            <numerusform>%n 台设备已接收固件，但重启后未再应答：请手动检查（琥珀色行）。</numerusform>
        </translation>
    </message>
    <message>
        <source>Failed to connect to camera</source>
        <translation>连接摄像机失败</translation>
    </message>
    <message>
        <source>Fireware Files (*.bin)</source>
        <translation>固件(*.bin)</translation>
    </message>
    <message>
        <source>Import Device</source>
        <translation>导入配置文件</translation>
    </message>
    <message>
        <source>Please select one device </source>
        <translation>请选择一个设备</translation>
    </message>
    <message>
        <source>Update failed !!!</source>
        <translation>升级失败！！！</translation>
    </message>
    <message>
        <source>Update success </source>
        <translation>升级成功</translation>
    </message>
    <message>
        <source>Update success but reboot failed </source>
        <translation>升级成功但重启失败，请手动重启</translation>
    </message>
    <message>
        <source>Upgrate Device</source>
        <translation>升级设备</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>information</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>open file error</source>
        <translation>打开文件失败</translation>
    </message>
    <message>
        <source>save Fireware</source>
        <translation>备份固件</translation>
    </message>
    <message>
        <source>Activate checked devices...</source>
        <translation>激活选中的设备...</translation>
    </message>
    <message>
        <source>Control password...</source>
        <translation>控制密码...</translation>
    </message>
    <message>
        <source>Check the devices to activate: they are marked with a blue sign.</source>
        <translation>请勾选要激活的设备：它们带有蓝色标记。</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) will get this control password. It is sent sealed for each device alone and kept in the system&apos;s credential store.</source>
        <translation>
            <numerusform>%n 台设备将获得此控制密码。密码为每台设备单独加密发送，并保存在系统的凭据存储中。</numerusform>
        </translation>
    </message>
    <message>
        <source>The system&apos;s credential store did not keep the password (%1): give it again with &quot;Control password...&quot; after a restart.</source>
        <translation>系统的凭据存储未能保存密码（%1）：重启后请通过“控制密码...”再次输入。</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) activated with their own password.</source>
        <translation>
            <numerusform>%n 台设备已用自己的密码激活。</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 device(s) activated; not activated:</source>
        <translation>%1 台设备已激活；未激活的：</translation>
    </message>
    <message>
        <source>The control password of this site&apos;s activated devices. It is kept in the system&apos;s credential store.</source>
        <translation>本现场已激活设备的控制密码。它保存在系统的凭据存储中。</translation>
    </message>
    <message>
        <source>The device is not activated: check it and choose &quot;Activate checked devices...&quot; (right click).</source>
        <translation>设备未激活：请勾选它并选择“激活选中的设备...”（右键）。</translation>
    </message>
    <message>
        <source>The device refused the login: give its control password with &quot;Control password...&quot; (right click).</source>
        <translation>设备拒绝了登录：请通过“控制密码...”（右键）输入它的控制密码。</translation>
    </message>
    <message>
        <source>Assign addresses...</source>
        <translation>分配地址...</translation>
    </message>
    <message>
        <source>Ranges...</source>
        <translation>范围...</translation>
    </message>
    <message numerus="yes">
        <source>+ %n range(s)</source>
        <translation>
            <numerusform>+ %n 个范围</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2 addresses asked</source>
        <translation>已询问 %1 / %2 个地址</translation>
    </message>
    <message>
        <source>Save inventory...</source>
        <translation>保存设备清单...</translation>
    </message>
    <message>
        <source>Save inventory</source>
        <translation>保存设备清单</translation>
    </message>
    <message>
        <source>JSON (*.json);;CSV (*.csv)</source>
        <translation>JSON (*.json);;CSV (*.csv)</translation>
    </message>
    <message>
        <source>Inventory of %1 device(s) saved to %2.</source>
        <translation>%1 台设备的清单已保存到 %2。</translation>
    </message>
    <message>
        <source>The inventory could not be saved to %1: %2</source>
        <translation>无法将设备清单保存到 %1：%2</translation>
    </message>
    <message>
        <source>%1 device(s) could not be read: their rows hold what the search gave.</source>
        <translation>%1 台设备无法读取：其行中为搜索所得的信息。</translation>
    </message>
</context>
<context>
    <name>VantariClass</name>
    <message>
        <source>(Product Version)</source>
        <translation>(生产版本)</translation>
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
        <translation>设备列表</translation>
    </message>
    <message>
        <source>Fail:</source>
        <translation>失败：</translation>
    </message>
    <message>
        <source>Import Profile</source>
        <translation>导入配置文件</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Onvif</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Protocol</source>
        <translation>协议</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>Vantari</source>
        <translation>Vantari</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>确认</translation>
    </message>
    <message>
        <source>Success:</source>
        <translation>成功：</translation>
    </message>
    <message>
        <source>Upgrade</source>
        <translation>升级</translation>
    </message>
    <message>
        <source>backup</source>
        <translation>备份</translation>
    </message>
    <message>
        <source>v1.0.15</source>
        <translation>v1.0.15</translation>
    </message>
</context>
<context>
    <name>SearchReport</name>
    <message numerus="yes">
        <source>%1: listened on UDP port %2, %n datagram(s) arrived.</source>
        <translation>
            <numerusform>%1：已在 UDP 端口 %2 监听，收到 %n 个数据报。</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing answered: check that the devices are powered and on the network of %1.</source>
        <translation>没有任何应答：请检查设备是否通电并位于 %1 所在的网络。</translation>
    </message>
    <message>
        <source>Windows treats the network of %1 as Public, and its firewall may be blocking the devices' answers. Allow Vantari through Windows Defender Firewall on public networks (Control Panel, Windows Defender Firewall, Allow an app through the firewall), or make this network Private (Settings, Network &amp; Internet, the connection's properties).</source>
        <translation>Windows 将 %1 所在的网络视为公用网络，其防火墙可能拦截了设备的应答。请在 Windows Defender 防火墙中允许 Vantari 通过公用网络（控制面板 &gt; Windows Defender 防火墙 &gt; 允许应用通过防火墙），或将此网络设为专用网络（设置 &gt; 网络和 Internet &gt; 该连接的属性）。</translation>
    </message>
    <message>
        <source>Close the program that holds the port, or pick another address, and search again.</source>
        <translation>请关闭占用该端口的程序，或选择其他地址，然后重新搜索。</translation>
    </message>
    <message>
        <source>No device found from %1.</source>
        <translation>从 %1 未找到设备。</translation>
    </message>
    <message>
        <source>The search from %1 may have missed devices.</source>
        <translation>从 %1 的搜索可能遗漏了设备。</translation>
    </message>
    <message>
        <source>Private search</source>
        <translation>私有搜索</translation>
    </message>
    <message>
        <source>WS-Discovery</source>
        <translation>WS-Discovery 搜索</translation>
    </message>
    <message>
        <source>%1: could not listen: %2</source>
        <translation>%1：无法监听：%2</translation>
    </message>
    <message numerus="yes">
        <source>Range search: %n address(es) asked, %1 device(s) answered.</source>
        <translation>
            <numerusform>范围搜索：已询问 %n 个地址，%1 台设备应答。</numerusform>
        </translation>
    </message>
    <message>
        <source>Range search: could not send its probes: %1</source>
        <translation>范围搜索：无法发送探测：%1</translation>
    </message>
</context>
<context>
    <name>PasswordDialog</name>
    <message>
        <source>Activate devices</source>
        <translation>激活设备</translation>
    </message>
    <message>
        <source>Control password</source>
        <translation>控制密码</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Again:</source>
        <translation>再次输入：</translation>
    </message>
    <message>
        <source>The two passwords differ.</source>
        <translation>两次输入的密码不一致。</translation>
    </message>
    <message>
        <source>Type the password.</source>
        <translation>请输入密码。</translation>
    </message>
</context>
<context>
    <name>PasswordRules</name>
    <message>
        <source>The password must have 8 to 32 characters.</source>
        <translation>密码须为 8 到 32 个字符。</translation>
    </message>
    <message>
        <source>The password may only hold letters A-Z and a-z, digits, spaces and the signs of an English keyboard.</source>
        <translation>密码只能包含字母 A-Z 和 a-z、数字、空格以及英文键盘上的符号。</translation>
    </message>
    <message>
        <source>The password must mix at least three of: upper-case letters, lower-case letters, digits, other signs.</source>
        <translation>密码须至少包含以下三类：大写字母、小写字母、数字、其他符号。</translation>
    </message>
    <message>
        <source>The universal password cannot be a device&apos;s own password.</source>
        <translation>通用密码不能作为设备自己的密码。</translation>
    </message>
    <message>
        <source>The password must not contain the user name &quot;admin&quot;.</source>
        <translation>密码不能包含用户名“admin”。</translation>
    </message>
    <message>
        <source>8 to 32 characters (letters, digits, signs), at least three of upper case, lower case, digits and signs; not the universal password, not containing &quot;admin&quot;.</source>
        <translation>8 到 32 个字符（字母、数字、符号），至少包含大写、小写、数字、符号中的三类；不能是通用密码，不能包含“admin”。</translation>
    </message>
</context>
<context>
    <name>AssignDialog</name>
    <message>
        <source>Assign addresses</source>
        <translation>分配地址</translation>
    </message>
    <message>
        <source>the adapter&apos;s</source>
        <translation>网卡的</translation>
    </message>
    <message>
        <source>each device&apos;s own</source>
        <translation>各设备自己的</translation>
    </message>
    <message>
        <source>First address:</source>
        <translation>起始地址：</translation>
    </message>
    <message>
        <source>Subnet mask:</source>
        <translation>子网掩码：</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>网关：</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>New address</source>
        <translation>新地址</translation>
    </message>
    <message>
        <source>Mask</source>
        <translation>掩码</translation>
    </message>
    <message>
        <source>Result</source>
        <translation>结果</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>规划</translation>
    </message>
    <message>
        <source>Assign</source>
        <translation>分配</translation>
    </message>
    <message numerus="yes">
        <source>%n device(s) answer from %1. Each gets an address of its own, by its MAC; addresses where anything answers are skipped.</source>
        <translation>
            <numerusform>%n 台设备从 %1 应答。每台设备按其 MAC 获得自己的地址；有任何应答的地址将被跳过。</numerusform>
        </translation>
    </message>
    <message>
        <source>Planning: asking every candidate address...</source>
        <translation>正在规划：逐一询问候选地址...</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) skipped: something answers there.</source>
        <translation>
            <numerusform>跳过 %n 个地址：那里有应答。</numerusform>
        </translation>
    </message>
    <message>
        <source>No plan: %1</source>
        <translation>无法规划：%1</translation>
    </message>
    <message>
        <source>Assigning...</source>
        <translation>正在分配...</translation>
    </message>
    <message>
        <source>%1 of %2 device(s) answer at their new address.</source>
        <translation>%2 台设备中有 %1 台在新地址应答。</translation>
    </message>
    <message>
        <source>assigned</source>
        <translation>已分配</translation>
    </message>
    <message>
        <source>took the address; looking for it there...</source>
        <translation>已接受地址；正在新地址查找...</translation>
    </message>
    <message>
        <source>took the address, but not seen there: check it by hand</source>
        <translation>已接受地址，但在新地址未见应答：请手动检查</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>无应答</translation>
    </message>
    <message>
        <source>refused: wrong control password</source>
        <translation>被拒绝：控制密码错误</translation>
    </message>
    <message>
        <source>no control password known: give it with &quot;Control password...&quot;</source>
        <translation>未知控制密码：请通过“控制密码...”输入</translation>
    </message>
</context>
<context>
    <name>RangeDialog</name>
    <message>
        <source>Search ranges</source>
        <translation>搜索范围</translation>
    </message>
    <message>
        <source>Devices behind a router are not found by the multicast searches. Each address of these ranges is also asked, from the chosen address. One range per line: 198.18.21.0/24 or 198.18.21.10-198.18.21.50, at most %1 addresses in all.</source>
        <translation>路由器后面的设备无法通过组播搜索找到。这些范围内的每个地址也会从所选地址逐一询问。每行一个范围：198.18.21.0/24 或 198.18.21.10-198.18.21.50，总共最多 %1 个地址。</translation>
    </message>
    <message>
        <source>No range: the search stays on the local network.</source>
        <translation>无范围：搜索仅限本地网络。</translation>
    </message>
    <message numerus="yes">
        <source>%n address(es) will be asked.</source>
        <translation>
            <numerusform>将询问 %n 个地址。</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AddressRange</name>
    <message>
        <source>%1: not a range (write 198.18.21.0/24 or 198.18.21.10-198.18.21.50)</source>
        <translation>%1：不是有效范围（请写成 198.18.21.0/24 或 198.18.21.10-198.18.21.50）</translation>
    </message>
    <message>
        <source>%1: too many addresses: a range may be a /16 at most (at most %2 addresses in all)</source>
        <translation>%1：地址过多：范围最大为 /16（总共最多 %2 个地址）</translation>
    </message>
    <message>
        <source>%1: the prefix must be from 16 to 32</source>
        <translation>%1：前缀必须在 16 到 32 之间</translation>
    </message>
    <message>
        <source>%1: reversed: the first address comes after the last</source>
        <translation>%1：顺序颠倒：起始地址在结束地址之后</translation>
    </message>
    <message>
        <source>%1: too many addresses (at most %2 in all)</source>
        <translation>%1：地址过多（总共最多 %2 个）</translation>
    </message>
    <message>
        <source>%1: holds addresses no device can have (loopback, multicast or broadcast)</source>
        <translation>%1：包含设备不可能使用的地址（环回、组播或广播）</translation>
    </message>
    <message>
        <source>%1 addresses in all: at most %2 may be searched at once</source>
        <translation>总共 %1 个地址：一次最多可搜索 %2 个</translation>
    </message>
</context>
</TS>
